/*
 * Drives sliders by mouse, wheel, keyboard and toolkit messages, then checks the values reported
 * to the parent, the pointer position and the painted pixels. A drag counts pixels moved since the
 * last message instead of jumping to the pointer; a done notification closes a change. Values set
 * by message notify nothing, which lets the tests choose a start value without disturbing the log.
 * Expected thumb positions follow from the travel, the control's length less the thumb's: 160 - 29
 * = 131 for the fixture's slider.
 */
#include "harness.h"

namespace {

using Strings = std::vector<std::string>;

class Slider : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Filled before make runs, because make sends its address to the slider.
    thumb = solidImage(29, 16, RawImage{200, 200, 200, 0});
    slider = make(0, 145, 76, 160, 20, 10002);
    SendMessageA(slider, SLIDER_SETRANGE, 0, 100);
    SendMessageA(slider, SLIDER_SETVALUE, 50, 1);
    // Keep the pointer clear of the screen's edges unless a test moves it there.
    SetCursorPos(400, 300);
    pump();
    take();
  }
  HWND make(DWORD style, int x, int y, int w, int h, int id) {
    HWND s = create(SLIDER_CLASSNAME, style, x, y, w, h, id);
    SendMessageA(s, SLIDER_SETTICKS, 10, 0);
    SendMessageA(s, SLIDER_SETPAGE, 10, 0);
    SendMessageA(s, SLIDER_SETTHUMB, reinterpret_cast<WPARAM>(thumb.data()), 0);
    return s;
  }
  // Counts the value notifications and stores the latest value through last, which stays untouched
  // if there were none. It expects them to come from the fixture's slider, so it does not suit a
  // second one.
  int values(const std::vector<Logged>& log, int* last) {
    int n = 0;
    for (const auto& l : log) {
      if (l.message == SLIDER_VALUECHANGED) {
        ++n;
        *last = static_cast<int>(l.wParam);
        EXPECT_EQ(l.lParam, reinterpret_cast<LPARAM>(slider));
        EXPECT_FALSE(l.posted);
      }
    }
    return n;
  }
  HWND slider = nullptr;
  std::vector<RawImage> thumb;
};

TEST_F(Slider, DragCountsPixelsAndClamps) {
  sendMouse(slider, WM_LBUTTONDOWN, 10, 8);  // beside the thumb: no jump
  EXPECT_EQ(GetCapture(), slider);
  EXPECT_EQ(GetFocus(), slider);
  EXPECT_TRUE(take().empty());
  // Thirty moves of 10 pixels at one unit a pixel: 100 is reached on the fifth, and the remaining
  // 25 are still reported with the clamped value.
  for (int x = 20; x <= 310; x += 10) sendMouse(slider, WM_MOUSEMOVE, x, 8);
  int last = 0;
  EXPECT_EQ(values(take(), &last), 30);
  EXPECT_EQ(last, 100);
  POINT before{};
  GetCursorPos(&before);
  sendMouse(slider, WM_LBUTTONUP, 310, 8);
  EXPECT_EQ(describeAll(take()), (Strings{"done sent"}));
  EXPECT_EQ(GetCapture(), nullptr);
  // The press was beside the thumb: the pointer goes back where the press was.
  POINT after{};
  GetCursorPos(&after);
  EXPECT_EQ(after.x, 400);
  EXPECT_EQ(after.y, 300);
}

TEST_F(Slider, ReleaseAfterDragFromTheThumbPutsThePointerOnIt) {
  // Value 50 on 160 pixels: thumb at 66.
  sendMouse(slider, WM_LBUTTONDOWN, 70, 8);
  sendMouse(slider, WM_MOUSEMOVE, 80, 8);
  sendMouse(slider, WM_LBUTTONUP, 80, 8);
  // Value 60: offset (60 x 131 + 50) / 100 = 79.
  RECT r{};
  GetWindowRect(slider, &r);
  POINT p{};
  GetCursorPos(&p);
  // Screen coordinates: 12 pixels into the thumb, the same offset at which the ticks are drawn.
  // With a height of 20 the row is 8 below the top.
  EXPECT_EQ(p.x, r.left + 79 + 12);
  EXPECT_EQ(p.y, (r.top + r.bottom) / 2 - 2);
}

TEST_F(Slider, PressAndReleaseWithoutMovementSendsNothing) {
  sendMouse(slider, WM_LBUTTONDOWN, 70, 8);
  sendMouse(slider, WM_LBUTTONUP, 70, 8);
  // Without a value change there is no done notification either, and the pointer stays where it
  // was.
  EXPECT_TRUE(take().empty());
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 400);
}

TEST_F(Slider, DragAtTheScreenEdgeRecentresAndGoesOn) {
  RECT desk{};
  GetWindowRect(GetDesktopWindow(), &desk);
  sendMouse(slider, WM_LBUTTONDOWN, 10, 8);
  sendMouse(slider, WM_MOUSEMOVE, 15, 8);
  // The edge is recognised by the real pointer, which is moved here, and not by the x in the mouse
  // message.
  SetCursorPos(desk.right - 1, 300);
  sendMouse(slider, WM_MOUSEMOVE, 40, 8);  // at the edge: re-centre, nothing counted
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, (desk.left + desk.right) / 2);
  EXPECT_EQ(p.y, (desk.top + desk.bottom) / 2);
  sendMouse(slider, WM_MOUSEMOVE, -200, 8);  // the echo of the jump
  // Measured from the echo at -200, so this adds 5 to 55. Counting the jump itself would have
  // thrown the value to the minimum.
  sendMouse(slider, WM_MOUSEMOVE, -195, 8);
  EXPECT_EQ(describeAll(take()), (Strings{"value 55 sent", "value 60 sent"}));
  sendMouse(slider, WM_LBUTTONUP, -195, 8);
}

HWND gSnapTarget = nullptr;

TEST_F(Slider, ParentMaySetTheValueFromInsideTheNotification) {
  // As the editor does when it clamps: the next movement goes on from the value it set.
  gSnapTarget = slider;
  onNotify = [](const Logged& l) {
    // 55 is reported and the parent puts it back to 52, so one pixel left gives 51. A slider that
    // went on from its own 55 would report 54. At 51 the hook keeps out.
    if (l.message == SLIDER_VALUECHANGED && static_cast<int>(l.wParam) > 52) {
      SendMessageA(gSnapTarget, SLIDER_SETVALUE, 52, 1);
    }
  };
  sendMouse(slider, WM_LBUTTONDOWN, 10, 8);
  sendMouse(slider, WM_MOUSEMOVE, 15, 8);
  sendMouse(slider, WM_MOUSEMOVE, 14, 8);
  sendMouse(slider, WM_LBUTTONUP, 14, 8);
  // Removed by hand, since it refers to a window that goes away with this test.
  onNotify = nullptr;
  EXPECT_EQ(describeAll(take()), (Strings{"value 55 sent", "value 51 sent", "done sent"}));
}

TEST_F(Slider, AcceleratedDrag) {
  // Acceleration makes longer moves count for more: 4 pixels add 9, while 2 pixels back take off
  // 3, so the value goes 50, 59, 56.
  SendMessageA(slider, SLIDER_SETACCEL, 1, 0);
  sendMouse(slider, WM_LBUTTONDOWN, 10, 8);
  sendMouse(slider, WM_MOUSEMOVE, 14, 8);
  sendMouse(slider, WM_MOUSEMOVE, 12, 8);
  sendMouse(slider, WM_LBUTTONUP, 12, 8);
  EXPECT_EQ(describeAll(take()), (Strings{"value 59 sent", "value 56 sent", "done sent"}));
}

TEST_F(Slider, VerticalUpIncreases) {
  std::vector<RawImage> pointer = solidImage(18, 13, RawImage{0, 0, 255, 0});
  HWND v = create(SLIDER_CLASSNAME, SLIDER_VERTICAL, 350, 100, 18, 152, 10030);
  SendMessageA(v, SLIDER_SETTHUMB, reinterpret_cast<WPARAM>(pointer.data()), 0);
  // Has to match the image: 13 rows at the bottom of 152 are rows 139 to 151, and row 138 shows
  // the skin again.
  SendMessageA(v, SLIDER_SETTHUMBLEN, 13, 0);
  SendMessageA(v, SLIDER_SETTRACK, 0, 0);
  SendMessageA(v, SLIDER_SETRANGE, 0, 100);
  SendMessageA(v, SLIDER_SETVALUE, 0, 1);
  // The minimum puts the thumb at the bottom.
  EXPECT_EQ(pixelOf(v, 5, 151), (Rgb{0, 0, 255}));
  EXPECT_EQ(pixelOf(v, 5, 139), (Rgb{0, 0, 255}));
  EXPECT_EQ(pixelOf(v, 5, 138), skinColour(355, 238));
  take();
  sendMouse(v, WM_LBUTTONDOWN, 5, 140);
  // Client y grows downwards, so going from 140 to 137 raises the value by 3, and going back to
  // 139 lowers it by 2.
  sendMouse(v, WM_MOUSEMOVE, 5, 137);
  sendMouse(v, WM_MOUSEMOVE, 5, 139);
  EXPECT_EQ(describeAll(take()), (Strings{"value 3 sent", "value 1 sent"}));
  sendMouse(v, WM_LBUTTONUP, 5, 139);
}

TEST_F(Slider, Keys) {
  // Arrows step by 1 and the page keys by the page size of 10, clamped: 95 becomes 100. An arrow
  // at the end of the range still reports the unchanged value, whereas Home and End report nothing
  // if already there.
  struct Case {
    int start;
    WPARAM key;
    Strings expected;
  } cases[] = {
      {50, VK_RIGHT, {"value 51 sent", "done sent"}},
      {50, VK_DOWN, {"value 49 sent", "done sent"}},
      {0, VK_LEFT, {"value 0 sent", "done sent"}},
      {50, VK_PRIOR, {"value 60 sent", "done sent"}},
      {95, VK_PRIOR, {"value 100 sent", "done sent"}},
      {50, VK_NEXT, {"value 40 sent", "done sent"}},
      {50, VK_HOME, {"value 0 sent", "done sent"}},
      {0, VK_HOME, {}},
      {100, VK_END, {}},
      {50, 'A', {}},
  };
  for (const auto& c : cases) {
    SendMessageA(slider, SLIDER_SETVALUE, static_cast<WPARAM>(c.start), 0);
    SendMessageA(slider, WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(describeAll(take()), c.expected) << c.start << " key " << c.key;
  }
  // 1 is DLGC_WANTARROWS, which makes a dialog leave the arrow keys to the slider.
  EXPECT_EQ(SendMessageA(slider, WM_GETDLGCODE, 0, 0), 1);
}

TEST_F(Slider, DoubleClickReportsTheId) {
  SendMessageA(slider, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  auto log = take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, SLIDER_DBLCLK);
  // Here wParam holds the control id, where a value notification has the value. No capture
  // afterwards means that no drag was begun.
  EXPECT_EQ(log[0].wParam, 10002u);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Slider, WheelStepsAndIgnoresWhileTyping) {
  // A wide range with the value in its middle, so a faster wheel step cannot run into the limits.
  SendMessageA(slider, SLIDER_SETRANGE, 0, 4000);
  SendMessageA(slider, SLIDER_SETVALUE, 2000, 0);
  take();
  // Posted, so the message time is that of each message.
  PostMessageA(slider, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  pump();
  EXPECT_EQ(describeAll(take()), (Strings{"value 2001 sent", "done sent"}));
  // The notch count sits in the high word and must be read as signed there.
  PostMessageA(slider, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);  // -120
  pump();
  auto log = take();
  ASSERT_EQ(log.size(), 2u);
  // A single step from 2001 would land on exactly 2000, so a lower value proves the larger step.
  EXPECT_LT(static_cast<int>(log[0].wParam), 2000) << "a quick notch steps more than one";

  HWND box = create(VALEDIT_CLASSNAME, 0, 10, 200, 40, 21, 10001, "50");
  SetFocus(box);
  SendMessageA(box, WM_KEYDOWN, VK_SPACE, 0);
  ASSERT_NE(GetInPlaceEditor(), nullptr);
  take();
  // The log still holds the wheel's last value, from before the editor was opened.
  const int before = static_cast<int>(log[0].wParam);
  SendMessageA(slider, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  pump();
  for (const auto& l : take()) EXPECT_NE(l.message, SLIDER_VALUECHANGED);
  CloseInPlaceEditor();
  // One step up from the remembered value shows both that the ignored wheel changed nothing and
  // that the slider reacts again once the editor is closed.
  SendMessageA(slider, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(describe(take().front()), "value " + std::to_string(before + 1) + " sent");
}

TEST_F(Slider, SetRangeAndSetValueRepaintRules) {
  ValidateRect(slider, nullptr);
  // Row 19 lies below the thumb, track and ticks, so the stain is covered only when the background
  // is redrawn.
  stain(slider, 150, 19);
  SendMessageA(slider, SLIDER_SETRANGE, 0, 100);  // unchanged: nothing at all
  EXPECT_TRUE(stained(slider, 150, 19));
  EXPECT_FALSE(GetUpdateRect(slider, nullptr, FALSE));
  SendMessageA(slider, SLIDER_SETVALUE, 50, 1);  // unchanged value: nothing
  EXPECT_TRUE(stained(slider, 150, 19));
  // Above the maximum of 100 and yet kept as it is. Had it been clamped to 100, the thumb would
  // stand at 66 after the range is widened below.
  SendMessageA(slider, SLIDER_SETVALUE, 150, 0);  // stored, invalidated only
  EXPECT_TRUE(stained(slider, 150, 19));
  EXPECT_TRUE(GetUpdateRect(slider, nullptr, FALSE));
  SendMessageA(slider, SLIDER_SETRANGE, 0, 200);  // changed: updated at once
  EXPECT_FALSE(stained(slider, 150, 19));
  EXPECT_TRUE(take().empty()) << "setting values notifies nothing";
  // 150 in 0..200 was not clamped: the thumb is at (150 x 131 + 100) / 200 = 98.
  EXPECT_EQ(pixelOf(slider, 98, 3), (Rgb{200, 200, 200}));
  EXPECT_EQ(pixelOf(slider, 97, 3), skinColour(145 + 97, 76 + 3));
}

TEST_F(Slider, TrackTicksAndThumbPixels) {
  // Focus tints the thumb, so it is moved away before plain colours are read.
  SetFocus(parent);
  SendMessageA(slider, SLIDER_SETVALUE, 0, 1);
  // Track rows 6 and 7 from x 4 to 155, in 32, 32, 32.
  EXPECT_EQ(pixelOf(slider, 40, 6), (Rgb{32, 32, 32}));
  EXPECT_EQ(pixelOf(slider, 155, 7), (Rgb{32, 32, 32}));
  EXPECT_EQ(pixelOf(slider, 156, 7), skinColour(145 + 156, 76 + 7));
  EXPECT_EQ(pixelOf(slider, 150, 5), skinColour(145 + 150, 76 + 5));
  EXPECT_EQ(pixelOf(slider, 150, 8), skinColour(145 + 150, 76 + 8));
  // Ticks at 12 + offset: major at 0 (x 12) and 100 (x 143), rows 10..15; minor rows 12..15.
  struct Tick {
    int x;
    bool major;
  } ticks[] = {{143, true}, {12 + 26, false}, {12 + 66, false}};
  for (const auto& t : ticks) {
    const Rgb c = t.major ? Rgb{80, 80, 80} : Rgb{136, 136, 136};
    EXPECT_EQ(pixelOf(slider, t.x, 15), c) << t.x;
    EXPECT_EQ(pixelOf(slider, t.x, t.major ? 10 : 12), c) << t.x;
    EXPECT_EQ(pixelOf(slider, t.x, t.major ? 9 : 11),
              skinColour(145 + t.x, 76 + (t.major ? 9 : 11)))
        << t.x;
    EXPECT_EQ(pixelOf(slider, t.x, 16), skinColour(145 + t.x, 76 + 16)) << t.x;
  }
  // Thumb at 0 without focus: untinted.
  EXPECT_EQ(pixelOf(slider, 3, 3), (Rgb{200, 200, 200}));
  EXPECT_EQ(pixelOf(slider, 28, 15), (Rgb{200, 200, 200}));
  // The thumb is 29 columns wide, so x 29 is the first one beside it.
  EXPECT_NE(pixelOf(slider, 29, 3), (Rgb{200, 200, 200}));
  // Focus tints it.
  SetFocus(slider);
  EXPECT_EQ(pixelOf(slider, 3, 3), (Rgb{217, 211, 102}));
  SetFocus(parent);
  EXPECT_EQ(pixelOf(slider, 3, 3), (Rgb{200, 200, 200}));

  // Disabled: grey track, no track under the thumb body, thumb faded 193/256 toward the skin.
  SendMessageA(slider, SLIDER_SETVALUE, 50, 0);
  EnableWindow(slider, FALSE);
  // Asks for the repaint explicitly, so the check does not depend on EnableWindow causing one.
  InvalidateRect(slider, nullptr, FALSE);
  UpdateWindow(slider);
  EXPECT_EQ(pixelOf(slider, 20, 6), (Rgb{160, 160, 160}));
  const Rgb under = skinColour(145 + 70, 76 + 6);
  auto faded = [](int s, int d) { return s + (((d - s) * 193) >> 8); };
  EXPECT_EQ(pixelOf(slider, 70, 6),
            (Rgb{faded(200, under.r), faded(200, under.g), faded(200, under.b)}));
  // With the thumb at 66, x 91 is the last column of its body and 92 to 94 are the shadow. The
  // body fades toward the skin, the shadow toward the grey track: 200 + ((160 - 200) x 193 >> 8) =
  // 169.
  const Rgb bodyEdge = skinColour(145 + 91, 76 + 6);
  EXPECT_EQ(pixelOf(slider, 91, 6),
            (Rgb{faded(200, bodyEdge.r), faded(200, bodyEdge.g), faded(200, bodyEdge.b)}));
  EXPECT_EQ(pixelOf(slider, 92, 6), (Rgb{faded(200, 160), faded(200, 160), faded(200, 160)}))
      << "the shadow columns keep the track";
}

}  // namespace
