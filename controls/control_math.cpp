/*
 * Computes steps, positions and rectangles for sliders, value boxes, meters and buttons without
 * touching a window. The free functions keep no state of their own; for wheel steps the caller
 * passes in the clock that remembers the last message. The models hold what must survive between
 * events: a press records the point from which the next movement is measured, and each movement
 * replaces it. Much of the arithmetic runs in 64 bits and is saturated or clamped on the way back
 * to 32.
 */
#include "controls/control_math.h"

#include <cmath>
#include <limits>

namespace {

std::int32_t saturate(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// The maximum wins when a parent stored a minimum above it.
std::int32_t clampTo(std::int64_t v, std::int32_t minimum, std::int32_t maximum) {
  // The order of the tests decides: 5 with minimum 10 and maximum 3 becomes 10, then 3.
  if (v < minimum) v = minimum;
  if (v > maximum) v = maximum;
  return static_cast<std::int32_t>(v);
}

}  // namespace

int WheelStep(int z, std::int32_t messageTime, WheelClock& clock) {
  // Only the low 16 bits count, read as signed.
  const int distance = static_cast<std::int16_t>(z);
  int n = distance / 120;
  // Less than a full notch still counts as one, in its direction; a distance of 0 counts as -1.
  if (n == 0) n = distance > 0 ? 1 : -1;
  std::int64_t dt = std::numeric_limits<std::int32_t>::max();
  if (clock.seen) {
    // Message times wrap; the difference of the two 32-bit words is still right.
    dt = static_cast<std::int32_t>(static_cast<std::uint32_t>(messageTime) -
                                   static_cast<std::uint32_t>(clock.lastWheelTime));
  }
  clock.lastWheelTime = messageTime;
  clock.seen = true;
  // Equal or backward times count as 1 ms, which avoids dividing by zero and gives the largest
  // factor, 500.
  if (dt < 1) dt = 1;
  std::int64_t factor = 500 / dt;
  if (factor < 1) factor = 1;
  // Two notches 100 ms after the previous message give 2 * 2 * 5 = 20. From 251 ms on the factor
  // is 1.
  return saturate(static_cast<std::int64_t>(n) * (n < 0 ? -n : n) * factor);
}

int sliderThumbOffset(int value, int minimum, int maximum, int travel) {
  const std::int64_t range = static_cast<std::int64_t>(maximum) - minimum;
  if (range == 0) return 0;
  // Adding half the range rounds to the nearest pixel: 35 in 0..100 over 71 pixels is 2535 / 100 =
  // 25.
  const std::int64_t offset =
      ((static_cast<std::int64_t>(value) - minimum) * travel + range / 2) / range;
  return saturate(offset);
}

int sliderAccelerate(int delta) {
  const std::int64_t d = delta;
  // A delta of 3 gives 9 / 2 + 1 = 5. The negative branch mirrors this, so -3 gives -5.
  if (d > 0) return saturate(d * d / 2 + 1);
  if (d < 0) return saturate(-(d * d / 2) - 1);
  return 0;
}

int sliderDerivedPageStep(int minimum, int maximum, int lengthPixels) {
  // Keeps the divisor at 1 or more for very short sliders. A range of 1000 over 154 pixels gives
  // 15000 / 150 = 100.
  int n = lengthPixels - 4;
  if (n < 1) n = 1;
  const std::int64_t step = (static_cast<std::int64_t>(maximum) - minimum) * 15 / n;
  return step < 1 ? 1 : saturate(step);
}

bool sliderPressOnThumb(bool vertical, int thumbPos, int p) {
  // Fixed to the editor's thumbs: the 26-pixel body of the horizontal thumb and a 29-pixel
  // vertical one, whatever the thumb length.
  if (vertical) return thumbPos - 29 <= p && p < thumbPos - 5;
  return thumbPos <= p && p < thumbPos + 26;
}

IntPoint sliderReleasePoint(bool vertical, bool pressOnThumb, const IntRect& windowRect,
                            int thumbPos, IntPoint pressScreenPos) {
  // A press beside the thumb returns the pointer to where it was pressed; a press on the thumb
  // makes it follow thumbPos.
  if (!pressOnThumb) return pressScreenPos;
  if (vertical) {
    return IntPoint{(windowRect.left + windowRect.right) / 2 - 2, windowRect.top + thumbPos - 16};
  }
  return IntPoint{windowRect.left + thumbPos + 12, (windowRect.top + windowRect.bottom) / 2 - 2};
}

bool sliderPointerClearOfEdges(IntPoint p, const IntRect& desktop) {
  // The outermost pixel on each side counts as the edge: with left 0 and right 1920, x must lie in
  // 1..1918.
  return desktop.left < p.x && p.x < desktop.right - 1 && desktop.top < p.y &&
         p.y < desktop.bottom - 1;
}

IntPoint sliderRecentrePoint(const IntRect& desktop) {
  return IntPoint{(desktop.left + desktop.right) / 2, (desktop.top + desktop.bottom) / 2};
}

bool SliderModel::setRange(int newMinimum, int newMaximum, int lengthPixels) {
  if (newMinimum == minimum && newMaximum == maximum) return false;
  minimum = newMinimum;
  maximum = newMaximum;
  // The derived step is at least 1, so later range changes keep it. The value is not clamped here,
  // only at the next addClamped.
  if (pageStep == 0) pageStep = sliderDerivedPageStep(minimum, maximum, lengthPixels);
  return true;
}

void SliderModel::press(int p) {
  dragging = true;
  moved = false;
  lastPos = static_cast<std::int16_t>(p);
}

bool SliderModel::drag(int p) {
  const std::int16_t pos = static_cast<std::int16_t>(p);
  // Upward movement is positive on a vertical slider, although y grows downwards.
  int delta = vertical ? lastPos - pos : pos - lastPos;
  // Stored before the skipMove test, so the jump made by re-centring is absorbed and the next
  // delta starts from the new place.
  lastPos = pos;
  moved = true;
  if (skipMove) {
    skipMove = false;
    return false;
  }
  if (accelerate) delta = sliderAccelerate(delta);
  addClamped(delta);
  return true;
}

void SliderModel::addClamped(std::int64_t delta) {
  value = clampTo(static_cast<std::int64_t>(value) + delta, minimum, maximum);
}

bool SliderModel::key(SliderKey k) {
  std::int64_t change = 0;
  switch (k) {
    case SliderKey::Up:
    case SliderKey::Right:
      // Arrow keys report true even when the value already sits at its limit, unlike Home and End,
      // which return false there.
      addClamped(1);
      return true;
    case SliderKey::Down:
    case SliderKey::Left:
      addClamped(-1);
      return true;
    case SliderKey::PageUp:
      change = pageStep;
      break;
    case SliderKey::PageDown:
      change = -static_cast<std::int64_t>(pageStep);
      break;
    case SliderKey::Home:
      change = static_cast<std::int64_t>(minimum) - value;
      break;
    case SliderKey::End:
      change = static_cast<std::int64_t>(maximum) - value;
      break;
  }
  if (change == 0) return false;
  addClamped(change);
  return true;
}

int SliderModel::thumbOffset(int lengthPixels) const {
  // Taking the thumb length off the travel keeps the whole thumb inside the slider at the maximum.
  return sliderThumbOffset(value, minimum, maximum, lengthPixels - thumbLength);
}

void ValueEditDrag::press(int x, int y) {
  lastX = static_cast<std::int16_t>(x);
  lastY = static_cast<std::int16_t>(y);
}

std::int16_t ValueEditDrag::move(int x, int y) {
  const std::int16_t dx = static_cast<std::int16_t>(x - lastX);
  const std::int16_t dy = static_cast<std::int16_t>(lastY - y);
  const int ax = dx < 0 ? -dx : dx;
  const int ay = dy < 0 ? -dy : dy;
  // The axis changes only when the other direction is more than twice as large, so a near-diagonal
  // drag does not flicker: from vertical, 10 across and 4 up switches, 10 and 5 does not.
  if (!verticalAxis && ay > 2 * ax) {
    verticalAxis = true;
  } else if (verticalAxis && ax > 2 * ay) {
    verticalAxis = false;
  }
  std::int16_t step = verticalAxis ? dy : dx;
  lastX = static_cast<std::int16_t>(x);
  lastY = static_cast<std::int16_t>(y);
  // Squares the step but keeps its sign: -5 gives -25. 181 is the largest step whose square fits
  // 16 bits.
  if (squareSteps) step = static_cast<std::int16_t>(step * (step < 0 ? -step : step));
  return step;
}

int meterPos(int v, int n, int minimum, int maximum) {
  const std::int64_t range = static_cast<std::int64_t>(maximum) - minimum;
  if (range == 0) return 0;
  const std::int64_t product = (static_cast<std::int64_t>(v) - minimum) * n;
  // floor rounds halves up below zero too, so -2.5 becomes -2. Values outside the range are not
  // clamped to 0..n; callers deal with them.
  const double pos = std::floor(static_cast<double>(product) / static_cast<double>(range) + 0.5);
  if (pos > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (pos < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<int>(pos);
}

void MeterModel::update(int newLevel) {
  if (!ballistics) {
    level = newLevel;
    return;
  }
  // The level falls before the new reading is compared: 50 with decay 20 and a reading of 10 shows
  // 30. The peak waits 30 updates, then drops 30 per update until the level overtakes it and
  // restarts the hold.
  level = saturate(static_cast<std::int64_t>(level) - decay);
  if (holdCount > 0) {
    --holdCount;
  } else {
    peak = saturate(static_cast<std::int64_t>(peak) - 30);
  }
  if (newLevel > level) level = newLevel;
  if (level > peak) {
    peak = level;
    holdCount = 30;
  }
}

int meterLitTop(int v, int h, int minimum, int maximum) {
  const int n = h - 4;
  // g counts unlit rows from the top. With h = 144 and a value at mid-range, n is 140, g is 70 and
  // the first lit row is 72.
  int g = n - meterPos(v, n, minimum, maximum);
  if (g < 0) g = 0;
  return g < n ? g + 2 : -1;
}

int meterMarkerColumn(int v, int w, int minimum, int maximum) {
  const int p = meterPos(v, w - 7, minimum, maximum);
  // With w = 154 the maximum lands on p = 147, and a small overshoot up to 149 is still drawn.
  return (p >= 0 && p < w - 4) ? p + 2 : -1;
}

IntRect pushButtonLabelRect(int w, int h, bool pressed, bool leftAligned) {
  IntRect r{2, 2, w - 2, h - 2};
  if (pressed) r = IntRect{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
  // Leaves an odd height either way: h = 21 gives 17 - 2 = 15, and h = 20 gives 16 - 1 = 15.
  r.top += ((r.bottom - r.top) % 2 != 0) ? 2 : 1;
  if (leftAligned) r.left += 3;
  return r;
}

IntRect pushButtonFocusRect(int w, int h, bool pressed, const int insets[4]) {
  const int shift = pressed ? 1 : 0;
  // The insets are added to left, top, right and bottom in turn, so negative ones shrink the right
  // and bottom sides.
  return IntRect{3 + shift + insets[0], 3 + shift + insets[1], w - 3 + shift + insets[2],
                 h - 3 + shift + insets[3]};
}

IntRect valueEditTextRect(int w, int h) {
  IntRect r{3, 3, w - 3, h - 3};
  // Makes the text height even: h = 21 leaves 15 rows, and moving the top down by one makes 14.
  if ((r.bottom - r.top) % 2 != 0) r.top += 1;
  r.right -= 2;
  return r;
}
