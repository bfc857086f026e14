// The arithmetic of the controls that needs no window: wheel steps, slider geometry and its
// drag, key and wheel changes, the value box's drag steps, meter ballistics and scale positions,
// and the text and focus rectangles of buttons and boxes. The window procedures call these.
#pragma once

#include <cstdint>

struct IntRect {
  int left, top, right, bottom;
};

struct IntPoint {
  int x, y;
};

// Time of the previous wheel message of one control.
struct WheelClock {
  std::int32_t lastWheelTime = 0;
  bool seen = false;  // the first message counts as coming after a long pause
};

// Step for a wheel message of signed distance z (120 per notch) at messageTime (milliseconds,
// wrapping): notches squared with their sign, times 500 / the time since the previous message.
int WheelStep(int z, std::int32_t messageTime, WheelClock& clock);

// ---- Slider -----------------------------------------------------------------------------------

// Offset of the thumb for a value along travel pixels; 0 for an empty range.
int sliderThumbOffset(int value, int minimum, int maximum, int travel);

// Quadratic drag step: 1, 3, 5, 9, ... with the sign kept.
int sliderAccelerate(int delta);

// Page step derived from the range over a slider of lengthPixels along its axis.
int sliderDerivedPageStep(int minimum, int maximum, int lengthPixels);

// Whether a press at axis coordinate p hits a thumb drawn at thumbPos.
bool sliderPressOnThumb(bool vertical, int thumbPos, int p);

// Where the pointer is put back after a drag, in screen coordinates.
IntPoint sliderReleasePoint(bool vertical, bool pressOnThumb, const IntRect& windowRect,
                            int thumbPos, IntPoint pressScreenPos);

// Whether the pointer is clear of the desktop's edges; otherwise the drag re-centres it.
bool sliderPointerClearOfEdges(IntPoint p, const IntRect& desktop);
IntPoint sliderRecentrePoint(const IntRect& desktop);

enum class SliderKey { Up, Down, Left, Right, PageUp, PageDown, Home, End };

// Value, range and drag state of a slider, without its window.
struct SliderModel {
  bool dragging = false;
  bool moved = false;
  bool accelerate = false;
  bool vertical = false;
  bool skipMove = false;
  std::int16_t lastPos = 0;
  std::int32_t value = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t tickSpacing = 20;
  std::int32_t pageStep = 0;
  int thumbLength = 29;
  WheelClock wheel;

  // Stores a new range when it differs (true), deriving the page step while it is still 0.
  bool setRange(int newMinimum, int newMaximum, int lengthPixels);
  // Press at axis coordinate p: the value does not change.
  void press(int p);
  // One processed movement to axis coordinate p (signed 16-bit). Returns true when the value
  // was updated (and the parent is told), false for the echo of a re-centring.
  bool drag(int p);
  // Returns false when the key changes nothing and goes on to default processing.
  bool key(SliderKey key);
  void addClamped(std::int64_t delta);
  // Thumb offset for the current value at a client length along the axis.
  int thumbOffset(int lengthPixels) const;
};

struct SliderTick {
  int value;
  bool major;
};

// Calls f(SliderTick) for every tick: the grid from the minimum while it stays within the
// maximum, then the maximum once more.
template <class F>
void forEachSliderTick(int minimum, int maximum, int tickSpacing, F f) {
  if (tickSpacing <= 0) return;
  auto isMajor = [&](int v) { return v == minimum || v == 0 || v == maximum; };
  for (std::int64_t v = minimum; v <= maximum; v += tickSpacing) {
    f(SliderTick{static_cast<int>(v), isMajor(static_cast<int>(v))});
  }
  f(SliderTick{maximum, true});
}

// ---- Value edit box ---------------------------------------------------------------------------

struct ValueEditDrag {
  bool squareSteps = true;
  bool verticalAxis = false;  // kept between drags
  std::int16_t lastX = 0;
  std::int16_t lastY = 0;

  void press(int x, int y);
  // Step reported for a movement to (x, y), in the box's 16-bit arithmetic.
  std::int16_t move(int x, int y);
};

// ---- Meter ------------------------------------------------------------------------------------

// Nearest integer to (v - minimum) * n / (maximum - minimum), halves up; 0 for an empty range.
int meterPos(int v, int n, int minimum, int maximum);

struct MeterModel {
  std::int32_t level = -9999;
  std::int32_t peak = -9999;
  std::int32_t holdCount = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 100;
  std::int32_t decay = 20;
  bool ballistics = false;

  void update(int newLevel);
};

// First lit row of a vertical meter of height h for a value (lit rows run to h - 3), or -1 when
// nothing is lit.
int meterLitTop(int v, int h, int minimum, int maximum);
// First column of the marker of a horizontal meter of width w, or -1 when it is not drawn.
int meterMarkerColumn(int v, int w, int minimum, int maximum);

// ---- Text and focus rectangles ----------------------------------------------------------------

// Label rectangle of a w x h push button after the vertical adjustment.
IntRect pushButtonLabelRect(int w, int h, bool pressed, bool leftAligned);
// Focus frame of a push button: the label rectangle before adjustment, shrunk by 1, plus insets.
IntRect pushButtonFocusRect(int w, int h, bool pressed, const int insets[4]);
// Text rectangle of a w x h value edit box.
IntRect valueEditTextRect(int w, int h);
