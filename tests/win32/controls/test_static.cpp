/*
 * Checks how the text and image controls report clicks and how they paint. A test creates its
 * window, sends it mouse messages directly, runs pump() and then reads the log with take(). The
 * order matters: notifications are posted, so a log taken before the pump is still empty. Painting
 * is checked by reading single pixels back after UpdateWindow().
 */
#include "harness.h"

namespace {

using Strings = std::vector<std::string>;

class Static : public ControlTest {};

TEST_F(Static, TextClicksArePostedWithCodeZero) {
  HWND text = create(STATICTEXT_CLASSNAME, 0, 300, 290, 52, 11, 10026, "-Inf  -Inf");
  sendMouse(text, WM_LBUTTONDOWN, 3, 3);
  EXPECT_TRUE(take().empty()) << "posted, not sent";
  pump();
  auto log = take();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(log[0].wParam, MAKEWPARAM(10026, 0));
  EXPECT_EQ(log[0].lParam, reinterpret_cast<LPARAM>(text));
  EXPECT_TRUE(log[0].posted);
  // The release and the double click together add one command, not two.
  sendMouse(text, WM_LBUTTONUP, 3, 3);
  sendMouse(text, WM_LBUTTONDBLCLK, 3, 3);
  pump();
  EXPECT_EQ(describeAll(take()), (Strings{"command 10026 code 0 posted"}));
  EXPECT_NE(GetFocus(), text);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Static, TextIsCentredOnTheSkin) {
  HWND text = create(STATICTEXT_CLASSNAME, 0, 300, 290, 52, 11, 10026, "");
  UpdateWindow(text);
  EXPECT_EQ(pixelOf(text, 0, 0), skinColour(300, 290));
  // The skin is addressed in parent coordinates: 300 + 51 = 351 and 290 + 10 = 300.
  EXPECT_EQ(pixelOf(text, 51, 10), skinColour(351, 300));
  SetWindowTextA(text, "-Inf  -Inf");
  UpdateWindow(text);
  // Starting the range inverted means that text with no black pixel leaves 52 > -1, which
  // ASSERT_LE catches.
  int left = 52, right = -1;
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 52; ++x) {
      if (pixelOf(text, x, y) == (Rgb{0, 0, 0})) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  ASSERT_LE(left, right) << "black text drawn";
  // The margins are left and 51 - right: with left 3 and right 47 they are 3 and 4, a difference
  // of 1.
  EXPECT_LE(std::abs(left - (51 - right)), 2) << left << " .. " << right;
}

TEST_F(Static, ImagesReportClicksOnlyFromTheHitClass) {
  HWND hit = create(IMAGE_CLASSNAME, 0, 10, 10, 20, 20, 31);
  HWND nohit = create(NOHITIMAGE_CLASSNAME, 0, 40, 10, 20, 20, 32);
  sendMouse(hit, WM_LBUTTONDOWN, 4, 5);
  sendMouse(nohit, WM_LBUTTONDOWN, 4, 5);
  sendMouse(hit, WM_LBUTTONDBLCLK, 6, 7);
  pump();
  auto log = take();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(describe(log[0]), "image 31 posted");
  EXPECT_EQ(log[0].lParam, MAKELPARAM(4, 5));
  EXPECT_EQ(log[1].lParam, MAKELPARAM(6, 7));
}

TEST_F(Static, ImageWithoutBitmapIsBlack) {
  HWND image = create(IMAGE_CLASSNAME, 0, 10, 10, 20, 20, 31);
  for (WPARAM id : {static_cast<WPARAM>(-1), static_cast<WPARAM>(111)}) {
    // 111 is not a resource of the test program: the load fails and nothing is drawn.
    SendMessageA(image, IMAGE_SETBITMAP, id, 0);
    EXPECT_TRUE(GetUpdateRect(image, nullptr, FALSE));
    UpdateWindow(image);
    EXPECT_EQ(pixelOf(image, 5, 5), (Rgb{0, 0, 0}));
  }
}

}  // namespace
