// A parent window that logs what the controls tell it, synthetic skin and images, and pixel
// read-back, for tests that drive real controls under Wine.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/toolkit.h"

struct Logged {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool posted;
};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// The top-level window every test's parent lives in, made once for the program.
HWND testHostWindow();

// The synthetic skin's colour at a panel position: every position differs from its neighbours.
Rgb skinColour(int x, int y);

// A raw image of one colour and transparency.
std::vector<RawImage> solidImage(int w, int h, RawImage px);

class ControlTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A child control of the parent at (x, y) in its client area, the skin as creation parameter.
  HWND create(const char* className, DWORD style, int x, int y, int w, int h, int id = 100,
              const char* text = "");
  // Processes everything queued; posted notifications to the parent are logged as posted.
  void pump();
  // Logged notifications of these messages only (others the parent gets are ignored).
  std::vector<Logged> take();
  // Pixel of a window's client area as shown on screen.
  Rgb pixelOf(HWND window, int x, int y);
  // Paints a marker colour straight onto the window; a later repaint covers it.
  void stain(HWND window, int x, int y);
  bool stained(HWND window, int x, int y);

  static LRESULT sendMouse(HWND w, UINT message, int x, int y, WPARAM keys = 0);

  HWND parent = nullptr;
  HBITMAP skin = nullptr;
  // What the parent answers to PUSHBTN_RCLICK.
  static LRESULT rclickAnswer;
  // Called inside the parent's handling of a sent notification (re-entrance tests).
  static void (*onNotify)(const Logged&);
};

// Notification kinds for compact expectations.
std::string describe(const Logged& l);
std::vector<std::string> describeAll(const std::vector<Logged>& log);
