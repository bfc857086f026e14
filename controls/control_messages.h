// The message protocol between the toolkit's controls and their parent: class names, style bits,
// messages a parent sends and notifications a control sends back. Portable: no <windows.h>, so
// the editor's portable logic and the native tests can name the same numbers.
#pragma once

#include <cstdint>

// One pixel of a raw image resource: red, green, blue, then transparency (0 opaque, 255 clear).
// Raw images have no header; a `const RawImage*` points at the first pixel of a row-major array
// whose width and height are the size of whatever draws it.
struct RawImage {
  std::uint8_t r, g, b, t;
};
static_assert(sizeof(RawImage) == 4, "raw images are packed 4-byte pixels");

// Tint word of latched buttons and of a focused or dragged slider thumb: bits 0-7 red multiplier,
// 8-15 green, 16-23 blue, 24-31 the common divisor.
constexpr std::uint32_t HighlightTint = 0xEB78F8FFu;

// Window class names.
#define PUSHBTN_CLASSNAME "kv:PushButton"
#define SLIDER_CLASSNAME "kv:Slider"
#define VALEDIT_CLASSNAME "kv:Edit"
#define STATICTEXT_CLASSNAME "kv:StaticText"
#define IMAGE_CLASSNAME "kv:StaticImage"
#define NOHITIMAGE_CLASSNAME "kv:StaticNoHitImage"
#define METER_CLASSNAME "kv:Meter"

// Push button ----------------------------------------------------------------------------------
constexpr unsigned int PUSHBTN_MENUARROW = 0x0001;  // style: small triangle, label left-aligned
constexpr unsigned int PUSHBTN_CYCLEMARK = 0x0002;  // style: cycle mark bitmap, label left-aligned

constexpr unsigned int PUSHBTN_SETCHECK = 2025;        // wParam latched, lParam repaint now
constexpr unsigned int PUSHBTN_RCLICK = 2031;          // sent: wParam id, lParam mouse position
constexpr unsigned int PUSHBTN_CANCELPRESS = 2032;     // end a press, drop one queued click
constexpr unsigned int PUSHBTN_SETFACES = 2033;        // wParam normal, lParam pressed RawImage*
constexpr unsigned int PUSHBTN_SETFOCUSINSETS = 2034;  // wParam int[4]: left, top, right, bottom

// WM_COMMAND notification codes (high word of wParam), lParam the button window.
constexpr unsigned int PUSHBTN_CLICKED = 0;
constexpr unsigned int PUSHBTN_PRESSED = 1;
constexpr unsigned int PUSHBTN_REENTERED = 3;
constexpr unsigned int PUSHBTN_EXITED = 4;

// Slider ---------------------------------------------------------------------------------------
constexpr unsigned int SLIDER_VERTICAL = 0x0001;  // style

constexpr unsigned int SLIDER_SETVALUE = 2126;      // wParam value, lParam repaint now
constexpr unsigned int SLIDER_SETRANGE = 2127;      // wParam minimum, lParam maximum
constexpr unsigned int SLIDER_VALUECHANGED = 2129;  // sent: wParam value, lParam slider window
constexpr unsigned int SLIDER_DBLCLK = 2130;        // sent: wParam id, lParam slider window
constexpr unsigned int SLIDER_SETACCEL = 2131;      // wParam 1 quadratic drag, 0 linear
constexpr unsigned int SLIDER_SETTICKS = 2132;      // wParam tick spacing, 0 none
constexpr unsigned int SLIDER_SETPAGE = 2133;       // wParam page step
constexpr unsigned int SLIDER_SETTHUMB = 2136;      // wParam thumb RawImage*
constexpr unsigned int SLIDER_CHANGEDONE = 2137;    // sent: wParam 0, lParam slider window
constexpr unsigned int SLIDER_SETTRACK = 2138;      // wParam 1 track and ticks, 0 neither
constexpr unsigned int SLIDER_SETTHUMBLEN = 2139;   // wParam thumb length in pixels

// Value edit box -------------------------------------------------------------------------------
constexpr unsigned int VALEDIT_LINEAR = 0x0001;      // style: drag steps not squared
constexpr unsigned int VALEDIT_RIGHTALIGN = 0x0002;  // style: right-aligned text

constexpr unsigned int VALEDIT_STEP = 2225;     // posted: MAKEWPARAM(id, step), lParam box window
constexpr unsigned int VALEDIT_SETFACE = 2230;  // wParam face RawImage*

// Steps of the End and Home keys: beyond every parameter's span, so the parent's clamp turns
// them into a jump to the maximum or minimum.
constexpr int VALEDIT_STEP_END = 17504;
constexpr int VALEDIT_STEP_HOME = -17504;
// Control id of the system edit field that opens over a box while the user types.
constexpr int VALEDIT_INPLACE_ID = 4321;
// WM_COMMAND code posted when a typed value is committed (the platform's EN_CHANGE).
constexpr unsigned int VALEDIT_EN_CHANGE = 0x0300;

// Meter ----------------------------------------------------------------------------------------
constexpr unsigned int METER_VERTICAL = 0x0001;    // style: vertical bar
constexpr unsigned int METER_BALLISTICS = 0x0008;  // style: fall-back, peak hold, peak line
constexpr unsigned int METER_MARKER = 0x0040;      // style: position marker on a horizontal meter

constexpr unsigned int METER_SETRANGE = 2625;   // wParam minimum, lParam maximum
constexpr unsigned int METER_SETLEVEL = 2626;   // wParam level
constexpr unsigned int METER_SETIMAGES = 2630;  // wParam unlit, lParam lit RawImage*

// No signal: the initial level and peak, far below every range in use.
constexpr int METER_NOLEVEL = -9999;

// Static images --------------------------------------------------------------------------------
constexpr unsigned int IMAGE_SETBITMAP = 2874;  // wParam bitmap resource id, -1 for none
constexpr unsigned int IMAGE_CLICKED = 2875;    // posted: wParam id, lParam mouse position
