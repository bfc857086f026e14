/*
 * Tests the numeric box control: dragging, keys, wheel, its in-place editor and its painting. The
 * box does not change its number on a drag or key; it posts a signed step, and text reaches it
 * from the editor or SetWindowTextA. The fixture builds one box with the text "50" and empties the
 * log, and tests then send input and compare the steps collected. Focus matters throughout,
 * because losing it also posts a step of 0, so tests drain the log before the part they measure.
 */
#include "harness.h"

namespace {

using Strings = std::vector<std::string>;

class ValueEdit : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Must be filled before make(), which hands face.data() to the box. As a member that is not
    // resized later, it keeps that pointer valid for the whole test.
    face = solidImage(40, 21, RawImage{230, 230, 230, 0});
    box = make(VALEDIT_RIGHTALIGN, 70, 73, 10001);
    pump();
    take();
  }
  HWND make(DWORD style, int x, int y, int id) {
    HWND b = create(VALEDIT_CLASSNAME, style, x, y, 40, 21, id, "50");
    SendMessageA(b, VALEDIT_SETFACE, reinterpret_cast<WPARAM>(face.data()), 0);
    return b;
  }
  // Pumps first, since steps are posted, then empties the log and keeps just the step values.
  // Other messages are lost on the way, so a test that looks for WM_COMMAND has to call take()
  // itself. Calling it without using the result serves as a drain.
  Strings steps() {
    pump();
    Strings out;
    for (const auto& l : take()) {
      if (l.message == VALEDIT_STEP) {
        EXPECT_TRUE(l.posted);
        // The step travels as an unsigned high word; the cast to short restores the sign, so
        // 0xFFFF becomes -1.
        out.push_back(std::to_string(static_cast<short>(HIWORD(l.wParam))));
      }
    }
    return out;
  }
  HWND box = nullptr;
  std::vector<RawImage> face;
};

TEST_F(ValueEdit, DragSteps) {
  struct Move {
    int x, y;
  };
  // Drags start at (10, 10), and moves count from the previous point. Three pixels right give 3
  // with the linear style and 3 x 3 = 9 without it. In the fourth case y goes 8, then 12, giving 2
  // and then -4, not -2 as measured from the start.
  struct Case {
    DWORD style;
    std::vector<Move> moves;
    Strings expected;
  } cases[] = {
      {0, {{13, 10}}, {"9"}},
      {VALEDIT_LINEAR, {{13, 10}}, {"3"}},
      {0, {{9, 10}}, {"-1"}},
      {VALEDIT_LINEAR, {{10, 8}, {10, 12}}, {"2", "-4"}},  // up increases, down decreases
      {VALEDIT_LINEAR, {{11, 7}, {13, 6}}, {"3", "1"}},    // vertical stays: 2 is not > 2 x 1
      {0, {{10, 10}}, {"0"}},                              // a step of 0 is posted too
  };
  int id = 200;
  for (const auto& c : cases) {
    HWND b = make(c.style, 200, 250, ++id);
    sendMouse(b, WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(GetFocus(), b);
    steps();  // the focus moving in reports nothing; drop whatever the old focus posted
    for (const auto& m : c.moves) sendMouse(b, WM_MOUSEMOVE, m.x, m.y);
    EXPECT_EQ(steps(), c.expected) << "style " << c.style;
    sendMouse(b, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // The box goes before the next one is made at the same place, and the log is drained so that
    // its last messages do not count for the next case.
    DestroyWindow(b);
    pump();
    take();
  }
}

TEST_F(ValueEdit, StepMessageCarriesIdAndBox) {
  SetFocus(box);
  pump();
  take();
  SendMessageA(box, WM_KEYDOWN, VK_DOWN, 0);
  pump();
  auto log = take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, VALEDIT_STEP);
  // The low word is the box's id and the high word the step: 0xFFFF is -1 in 16 bits.
  EXPECT_EQ(log[0].wParam, MAKEWPARAM(10001, 0xFFFF));
  EXPECT_EQ(log[0].lParam, reinterpret_cast<LPARAM>(box));
  EXPECT_TRUE(log[0].posted);
}

TEST_F(ValueEdit, Keys) {
  SetFocus(box);
  steps();
  struct Case {
    WPARAM key;
    Strings expected;
  } cases[] = {
      {VK_UP, {"1"}},      {VK_RIGHT, {"1"}},     {VK_DOWN, {"-1"}},
      {VK_LEFT, {"-1"}},   {VK_PRIOR, {"10"}},    {VK_NEXT, {"-10"}},
      {VK_END, {"17504"}}, {VK_HOME, {"-17504"}}, {'7', {}},
  };
  for (const auto& c : cases) {
    SendMessageA(box, WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(steps(), c.expected) << c.key;
  }
  SendMessageA(box, WM_KEYDOWN, VK_HOME, 0);
  pump();
  // The raw word behind the -17504 above: 0xBBA0 is 48032, and 48032 - 65536 = -17504.
  EXPECT_EQ(HIWORD(take().at(0).wParam), 0xBBA0);
  // 1 is DLGC_WANTARROWS: a dialog then leaves the arrow keys to the box instead of moving the
  // focus with them.
  EXPECT_EQ(SendMessageA(box, WM_GETDLGCODE, 0, 0), 1);
}

TEST_F(ValueEdit, FocusLossReportsZeroAndEndsADrag) {
  sendMouse(box, WM_LBUTTONDOWN, 10, 10);
  steps();
  SetFocus(parent);
  // The focus loss posts a single 0 and releases the capture, so the move sent next finds no drag
  // to continue.
  EXPECT_EQ(steps(), (Strings{"0"}));
  EXPECT_EQ(GetCapture(), nullptr);
  sendMouse(box, WM_MOUSEMOVE, 30, 10);
  EXPECT_TRUE(steps().empty()) << "the drag ended with the focus";
}

TEST_F(ValueEdit, RightButtonDuringADragIsSwallowed) {
  sendMouse(box, WM_LBUTTONDOWN, 10, 10);
  EXPECT_EQ(sendMouse(box, WM_RBUTTONDOWN, 10, 10), 0);
  sendMouse(box, WM_LBUTTONUP, 10, 10);
}

TEST_F(ValueEdit, InPlaceEditorCommitPostsChangeThenZero) {
  SetFocus(box);
  steps();
  SendMessageA(box, WM_KEYDOWN, VK_SPACE, 0);
  HWND editor = GetInPlaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(GetParent(editor), box);
  EXPECT_EQ(GetDlgCtrlID(editor), 4321);
  // The system edit control turns its border into a style of its own, so only the rest shows.
  const DWORD asked = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_RIGHT;
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(editor, GWL_STYLE)) & asked, asked);
  EXPECT_EQ(GetFocus(), editor);
  RECT r{};
  GetWindowRect(editor, &r);
  // From screen to box coordinates. The expected rectangle is the 40 x 21 box less 2 pixels on
  // each side: 2 to 38 and 2 to 19.
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 38);
  EXPECT_EQ(r.bottom, 19);
  // Starting from 9 shows that the editor really answered; 0 to 2 selects the whole "50", so
  // typing replaces it.
  DWORD start = 9, end = 9;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 2u);
  EXPECT_EQ(steps(), (Strings{"0"})) << "the box lost the focus to its editor";

  SetWindowTextA(editor, "1e3");
  SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(GetInPlaceEditor(), nullptr);
  EXPECT_FALSE(IsWindow(editor));
  char text[32];
  GetWindowTextA(box, text, sizeof(text));
  EXPECT_STREQ(text, "1e3");
  pump();
  // 768 is 0x300, EN_CHANGE. The order is part of the check: the owner hears of the new text first
  // and gets the step of 0 afterwards.
  EXPECT_EQ(describeAll(take()), (Strings{"command 10001 code 768 posted", "step 10001 0 posted"}));
}

TEST_F(ValueEdit, InPlaceEditorCancels) {
  struct Case {
    const char* name;
    void (*cancel)(HWND editor, HWND parent);
  } cases[] = {
      {"escape", [](HWND e, HWND) { SendMessageA(e, WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"focus elsewhere", [](HWND, HWND p) { SetFocus(p); }},
      {"parent closes it", [](HWND, HWND) { CloseInPlaceEditor(); }},
      {"box destroyed", [](HWND e, HWND) { DestroyWindow(GetParent(e)); }},
  };
  int id = 300;
  for (const auto& c : cases) {
    HWND b = make(0, 200, 250, ++id);
    SendMessageA(b, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    HWND editor = GetInPlaceEditor();
    ASSERT_NE(editor, nullptr) << c.name;
    // Text that differs from the box's own, so a cancel that committed by mistake would show up as
    // "99" below.
    SetWindowTextA(editor, "99");
    c.cancel(editor, parent);
    EXPECT_EQ(GetInPlaceEditor(), nullptr) << c.name;
    EXPECT_FALSE(IsWindow(editor)) << c.name;
    pump();
    // A commit would post WM_COMMAND. Steps are let through, because the box may still report its
    // focus loss.
    for (const auto& l : take()) EXPECT_NE(l.message, WM_COMMAND) << c.name;
    // The last case destroys the box itself, which leaves no text to compare.
    if (IsWindow(b)) {
      char text[32];
      GetWindowTextA(b, text, sizeof(text));
      EXPECT_STREQ(text, "50") << c.name;
      DestroyWindow(b);
    }
  }
}

TEST_F(ValueEdit, OnlyOneInPlaceEditorInTheProcess) {
  HWND other = make(0, 200, 250, 400);
  SendMessageA(box, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  HWND first = GetInPlaceEditor();
  SendMessageA(other, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  // Opening an editor on a second box closes the first one, so there is at most one at a time.
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(GetParent(GetInPlaceEditor()), other);
  // The wheel does nothing on a box while typing.
  steps();
  SendMessageA(box, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_TRUE(steps().empty());
  CloseInPlaceEditor();
  steps();
  // 120 is WHEEL_DELTA, one notch away from the user, and gives a step of 1 once the editor is
  // closed.
  SendMessageA(box, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(steps(), (Strings{"1"}));
}

TEST_F(ValueEdit, PaintsFaceFocusFrameAndText) {
  // Face everywhere, no frame without the focus.
  EXPECT_EQ(pixelOf(box, 2, 2), (Rgb{230, 230, 230}));
  EXPECT_EQ(pixelOf(box, 0, 0), (Rgb{230, 230, 230}));
  SetFocus(box);
  EXPECT_EQ(pixelOf(box, 2, 2), (Rgb{225, 0, 0}));
  EXPECT_EQ(pixelOf(box, 37, 18), (Rgb{200, 0, 0}));
  // Right-aligned text: dark pixels in the right half, inside the text rectangle.
  int darkRight = 0, darkOutside = 0;
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 40; ++x) {
      const Rgb c = pixelOf(box, x, y);
      // The frame's reds, 225 and 200, are above 150, so the frame is not counted as text.
      if (c.r < 150 && c.g < 150) {
        if (x >= 20 && x < 36 && y >= 4 && y < 19)
          ++darkRight;
        else if (!(x < 3 || y < 3))
          ++darkOutside;
      }
    }
  }
  EXPECT_GT(darkRight, 5);
  EXPECT_EQ(darkOutside, 0);
  // Disabled: the face fades 161/256 toward the skin.
  SetFocus(parent);
  EnableWindow(box, FALSE);
  InvalidateRect(box, nullptr, FALSE);
  UpdateWindow(box);
  const Rgb s = skinColour(70, 73);
  // The shift rounds down for negative differences too: from 230 toward 100, -130 x 161 = -20930,
  // shifted to -82, which gives 148. A division would round toward zero and give 149.
  auto faded = [](int a, int d) { return a + (((d - a) * 161) >> 8); };
  EXPECT_EQ(pixelOf(box, 0, 0), (Rgb{faded(230, s.r), faded(230, s.g), faded(230, s.b)}));
}

TEST_F(ValueEdit, SameTextDoesNotRepaint) {
  // Clears any pending update region, so that GetUpdateRect() below can only report what
  // SetWindowTextA() invalidates.
  ValidateRect(box, nullptr);
  stain(box, 5, 5);
  SetWindowTextA(box, "50");
  EXPECT_FALSE(GetUpdateRect(box, nullptr, FALSE));
  SetWindowTextA(box, "51");
  EXPECT_TRUE(GetUpdateRect(box, nullptr, FALSE));
  UpdateWindow(box);
  EXPECT_FALSE(stained(box, 5, 5));
}

}  // namespace
