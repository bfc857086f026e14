/*
 * Sends mouse, keyboard and toolkit messages to push buttons, then compares the notifications
 * their parent logged and the pixels they painted. The fixture makes one button with a light
 * normal face and a darker pressed face, and empties the log so that a test starts with nothing
 * recorded. Notifications are compared as text that also tells sent from posted. Repaint tests put
 * a stain on the control: if it is still there afterwards, the button did not draw.
 */
#include "harness.h"

namespace {

using Strings = std::vector<std::string>;

class PushButton : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    button = create(PUSHBTN_CLASSNAME, 0, 20, 30, 76, 21, 10111);
    normal = solidImage(76, 21, RawImage{200, 200, 200, 0});
    pressed = solidImage(76, 21, RawImage{100, 100, 100, 0});
    SendMessageA(button, PUSHBTN_SETFACES, reinterpret_cast<WPARAM>(normal.data()),
                 reinterpret_cast<LPARAM>(pressed.data()));
    // Lets creation finish and discards what it logged, so a test sees its own notifications only.
    pump();
    take();
  }
  HWND button = nullptr;
  std::vector<RawImage> normal, pressed;
};

// The number after "command" is the id given to the fixture's button, so these texts fit that
// button and no other.
const std::string kPressed = "command 10111 code 1 sent";
const std::string kClicked = "command 10111 code 0 sent";
const std::string kExited = "command 10111 code 4 sent";
const std::string kReentered = "command 10111 code 3 sent";

TEST_F(PushButton, MouseSequences) {
  struct Step {
    UINT message;
    int x, y;
  };
  // The button covers x 0..75 and y 0..20, so 80 and 30 are outside while 75, 20 is the last pixel
  // inside. Leaving and re-entering are reported on the crossing only: two moves outside give one
  // exit. A release outside ends the press without a click, and a double-click counts as a second
  // full press.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Strings expected;
  } cases[] = {
      {"click", {{WM_LBUTTONDOWN, 5, 5}, {WM_LBUTTONUP, 5, 5}}, {kPressed, kClicked}},
      {"out and release",
       {{WM_LBUTTONDOWN, 5, 5}, {WM_MOUSEMOVE, 80, 5}, {WM_LBUTTONUP, 80, 5}},
       {kPressed, kExited}},
      {"out, back, release",
       {{WM_LBUTTONDOWN, 5, 5},
        {WM_MOUSEMOVE, 5, 30},
        {WM_MOUSEMOVE, 5, 31},
        {WM_MOUSEMOVE, 75, 20},
        {WM_LBUTTONUP, 75, 20}},
       {kPressed, kExited, kReentered, kClicked}},
      {"left of the button is outside",
       {{WM_LBUTTONDOWN, 5, 5}, {WM_MOUSEMOVE, -1, 5}, {WM_LBUTTONUP, -1, 5}},
       {kPressed, kExited}},
      {"double-click",
       {{WM_LBUTTONDOWN, 5, 5},
        {WM_LBUTTONUP, 5, 5},
        {WM_LBUTTONDBLCLK, 5, 5},
        {WM_LBUTTONUP, 5, 5}},
       {kPressed, kClicked, kPressed, kClicked}},
      {"release while idle", {{WM_LBUTTONUP, 5, 5}, {WM_MOUSEMOVE, 90, 5}}, {}},
  };
  // The cases share one button, so each must leave it idle and without capture for the next.
  for (const auto& c : cases) {
    for (const auto& s : c.steps) sendMouse(button, s.message, s.x, s.y);
    pump();
    EXPECT_EQ(describeAll(take()), c.expected) << c.name;
    EXPECT_EQ(GetCapture(), nullptr) << c.name;
  }
}

TEST_F(PushButton, PressTakesFocusAndCapture) {
  sendMouse(button, WM_LBUTTONDOWN, 5, 5);
  // Capture is what lets the button see moves and the release when the pointer has left it.
  EXPECT_EQ(GetCapture(), button);
  EXPECT_EQ(GetFocus(), button);
  sendMouse(button, WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), 0x21);
}

TEST_F(PushButton, Keyboard) {
  SetFocus(button);
  // Taking focus may log something; it is cleared before the keys are tested.
  pump();
  take();
  SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
  // Bit 30 of lParam says the key was already down. The repeat is reported as another press, yet
  // the release gives a single click.
  SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0x40000000);  // auto-repeat
  SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(describeAll(take()), (Strings{kPressed, kPressed, kClicked}));
  SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
  sendMouse(button, WM_MOUSEMOVE, 90, 5);  // ignored during a Space press
  // Letting go of another key does not end the Space press, so no click follows.
  SendMessageA(button, WM_KEYUP, 'A', 0);
  EXPECT_EQ(describeAll(take()), (Strings{kPressed}));
  SendMessageA(button, WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(take().empty());
}

TEST_F(PushButton, RightClickReturnsTheParentsAnswer) {
  rclickAnswer = 77;
  // The parent's reply becomes the result of the mouse message, which is why the notification has
  // to be sent and not posted. It carries the button id and the packed click position.
  EXPECT_EQ(sendMouse(button, WM_RBUTTONDOWN, 6, 7), 77);
  auto log = take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, PUSHBTN_RCLICK);
  EXPECT_EQ(log[0].wParam, 10111u);
  EXPECT_EQ(log[0].lParam, MAKELPARAM(6, 7));
  EXPECT_FALSE(log[0].posted);
}

// The notification hook below captures nothing, so the window it acts on is passed through this
// variable.
HWND gCancelTarget = nullptr;

TEST_F(PushButton, CancelPressFromInsideThePressRemovesOneQueuedClick) {
  // As a parent does after a popup menu opened on the press: the click that closed the menu
  // is still queued for the button.
  gCancelTarget = button;
  onNotify = [](const Logged& l) {
    if (l.message == WM_COMMAND && HIWORD(l.wParam) == PUSHBTN_PRESSED) {
      // Disarmed first, so a further press notification would not queue the clicks again.
      onNotify = nullptr;
      PostMessageA(gCancelTarget, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
      PostMessageA(gCancelTarget, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
      SendMessageA(gCancelTarget, PUSHBTN_CANCELPRESS, 0, 0);
    }
  };
  sendMouse(button, WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(GetCapture(), nullptr);
  // Read before the queue is pumped: the click was reported while the original press was still
  // being handled. Had the queued down survived, the pump below would start a new press and log
  // it.
  EXPECT_EQ(describeAll(take()), (Strings{kPressed, kClicked}));
  // The queued down is gone; the queued up finds the button idle.
  pump();
  EXPECT_TRUE(take().empty());
}

TEST_F(PushButton, FacesTintAndDisabledLook) {
  // The latched tint covers x 2..74 and y 2..19. Two pixels at the left and top and one at the
  // right and bottom keep the face's own colour.
  struct Case {
    WPARAM latched;
    bool enabled;
    Rgb inner, border;
  } cases[] = {
      {0, true, {200, 200, 200}, {200, 200, 200}},
      {1, true, {217, 211, 102}, {200, 200, 200}},
  };
  for (const auto& c : cases) {
    SendMessageA(button, PUSHBTN_SETCHECK, c.latched, 1);
    EXPECT_EQ(pixelOf(button, 10, 10), c.inner);
    for (auto [x, y] : {std::pair{0, 10}, std::pair{1, 10}, std::pair{75, 10}, std::pair{10, 0},
                        std::pair{10, 1}, std::pair{10, 20}}) {
      EXPECT_EQ(pixelOf(button, x, y), c.border) << x << "," << y;
    }
    EXPECT_EQ(pixelOf(button, 74, 19), c.inner) << "last tinted column and row";
  }
  // Disabled and latched: the tint faded 161/256 toward the skin.
  EnableWindow(button, FALSE);
  InvalidateRect(button, nullptr, FALSE);
  UpdateWindow(button);
  // The button stands at 20, 30 in its parent, so its pixel 10, 10 lies over skin pixel 30, 40.
  const Rgb skin = skinColour(20 + 10, 30 + 10);
  // The shift rounds down for negative differences too: from 217 toward 100, -117 x 161 / 256 is
  // -73.6, taken as -74, giving 143. Plain division would give 144.
  auto faded = [](int s, int d) { return s + (((d - s) * 161) >> 8); };
  EXPECT_EQ(pixelOf(button, 10, 10),
            (Rgb{faded(217, skin.r), faded(211, skin.g), faded(102, skin.b)}));
  EnableWindow(button, TRUE);

  // Pressed face while held.
  sendMouse(button, WM_LBUTTONDOWN, 5, 5);
  // The button is still latched, but row 1 is outside the tint, so the face colour can be read as
  // it is.
  EXPECT_EQ(pixelOf(button, 30, 1), (Rgb{100, 100, 100}));
  sendMouse(button, WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(pixelOf(button, 30, 1), (Rgb{200, 200, 200}));
}

TEST_F(PushButton, WithoutFacesAPlainRectangleOnTheSkin) {
  HWND plain = create(PUSHBTN_CLASSNAME, 0, 200, 100, 30, 21, 5);
  pump();
  EXPECT_EQ(pixelOf(plain, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixelOf(plain, 29, 20), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixelOf(plain, 1, 1), (Rgb{255, 255, 255}));
  // A transparent face shows the skin under the button's place.
  auto clear = solidImage(30, 21, RawImage{0, 0, 0, 255});
  // A fourth byte of 255 makes the face fully transparent. There is no pressed face here, and the
  // button is not pressed.
  SendMessageA(plain, PUSHBTN_SETFACES, reinterpret_cast<WPARAM>(clear.data()), 0);
  InvalidateRect(plain, nullptr, FALSE);
  UpdateWindow(plain);
  EXPECT_EQ(pixelOf(plain, 3, 4), skinColour(203, 104));
  EXPECT_EQ(pixelOf(plain, 29, 20), skinColour(229, 120));
}

TEST_F(PushButton, SetCheckRepaintRules) {
  // The rows build on each other: the last one repeats state 1 set by the row before, and is
  // repainted because that was asked for. An immediate repaint still leaves an update region, so a
  // WM_PAINT follows it.
  struct Case {
    WPARAM state;
    LPARAM now;
    bool repainted, invalidated;
  } cases[] = {
      {0, 0, false, false},  // same state, no repaint asked: nothing at all
      {0, 1, true, true},
      {1, 0, false, true},  // new state: invalidated only
      {1, 1, true, true},
  };
  for (const auto& c : cases) {
    // Clears the update region, so one found afterwards comes from the message under test.
    ValidateRect(button, nullptr);
    stain(button, 40, 10);
    SendMessageA(button, PUSHBTN_SETCHECK, c.state, c.now);
    EXPECT_EQ(!stained(button, 40, 10), c.repainted) << c.state << " " << c.now;
    EXPECT_EQ(GetUpdateRect(button, nullptr, FALSE) != FALSE, c.invalidated)
        << c.state << " " << c.now;
  }
}

TEST_F(PushButton, SameLabelIsIgnored) {
  SetWindowTextA(button, "Undo");
  char text[32];
  GetWindowTextA(button, text, sizeof(text));
  EXPECT_STREQ(text, "Undo");
  ValidateRect(button, nullptr);
  stain(button, 40, 10);
  SetWindowTextA(button, "Undo");
  // The surviving stain shows that an equal text draws nothing; a different one is drawn at once,
  // with no pump in between.
  EXPECT_TRUE(stained(button, 40, 10));
  SetWindowTextA(button, "Redo");
  EXPECT_FALSE(stained(button, 40, 10));
}

// Dark pixels of the label or arrow area, as a set of positions.
std::vector<POINT> darkPixels(ControlTest* t, HWND w, int x0, int y0, int x1, int y1,
                              Rgb (ControlTest::*pixel)(HWND, int, int)) {
  // Scanned row by row from the top, each from left to right, so front is the top-left dark pixel
  // and back the last one of the lowest row. The upper bounds are excluded.
  std::vector<POINT> out;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if ((t->*pixel)(w, x, y) == (Rgb{64, 64, 64})) out.push_back(POINT{x, y});
    }
  }
  return out;
}

// Makes pixelOf public so its address can be handed to darkPixels; the pointer still has the type
// of a ControlTest member.
class PushButtonArrow : public PushButton {
 public:
  using ControlTest::pixelOf;
};

TEST_F(PushButtonArrow, MenuArrowAndFocusFrame) {
  HWND arrow = create(PUSHBTN_CLASSNAME, PUSHBTN_MENUARROW, 120, 30, 76, 21, 10115);
  // The same image serves as both faces, so what differs between released and held is the arrow.
  SendMessageA(arrow, PUSHBTN_SETFACES, reinterpret_cast<WPARAM>(normal.data()),
               reinterpret_cast<LPARAM>(normal.data()));
  InvalidateRect(arrow, nullptr, FALSE);
  UpdateWindow(arrow);
  auto released = darkPixels(this, arrow, 55, 0, 76, 21, &PushButtonArrow::pixelOf);
  // Label rectangle right 74, top 4: rows 9..12, 7 + 5 + 3 + 1 pixels.
  ASSERT_EQ(released.size(), 16u);
  // The arrow points down and loses a pixel on both sides per row: x 64..70, 65..69, 66..68, then
  // 67 alone.
  EXPECT_EQ(released.front().x, 64);
  EXPECT_EQ(released.front().y, 9);
  EXPECT_EQ(released.back().x, 67);
  EXPECT_EQ(released.back().y, 12);
  sendMouse(arrow, WM_LBUTTONDOWN, 5, 5);
  // While held, the arrow moves one pixel right and one down.
  auto held = darkPixels(this, arrow, 55, 0, 76, 21, &PushButtonArrow::pixelOf);
  ASSERT_EQ(held.size(), 16u);
  EXPECT_EQ(held.front().x, 65);
  EXPECT_EQ(held.front().y, 10);
  sendMouse(arrow, WM_LBUTTONUP, 5, 5);

  // Focused after the press: the grey frame at x 3..72, y 3..17.
  ASSERT_EQ(GetFocus(), arrow);
  EXPECT_EQ(pixelOf(arrow, 3, 3), (Rgb{144, 144, 144}));
  EXPECT_EQ(pixelOf(arrow, 72, 17), (Rgb{144, 144, 144}));
  EXPECT_EQ(pixelOf(arrow, 73, 17), (Rgb{200, 200, 200}));
  // Added to the default frame edges in the order left, top, right, bottom: 3 - 1 = 2, 3 + 0 = 3,
  // 72 + 1 = 73 and 17 + 2 = 19.
  const int insets[4] = {-1, 0, 1, 2};
  SendMessageA(arrow, PUSHBTN_SETFOCUSINSETS, reinterpret_cast<WPARAM>(insets), 0);
  SetFocus(parent);
  EXPECT_EQ(pixelOf(arrow, 3, 3), (Rgb{200, 200, 200})) << "focus loss repaints";
  SetFocus(arrow);
  EXPECT_EQ(pixelOf(arrow, 2, 3), (Rgb{144, 144, 144}));
  EXPECT_EQ(pixelOf(arrow, 73, 19), (Rgb{144, 144, 144}));
}

}  // namespace
