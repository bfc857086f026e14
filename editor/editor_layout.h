// The editor's 36 controls: creation order (also the tab order), class, identifier, rectangle
// in the editor's client area, and the raw images each one shows. The skin artwork is laid out
// to these rectangles, so the artwork generator reads this table too.
#pragma once

// Relative to this file: the artwork generator and the window tests include the layout alone.
#include "../effect/control_ids.h"
#include "../resources/resource_ids.h"

enum class ControlKind { PushButton, Slider, Edit, Meter, ClipLamp, StaticText };

struct ControlPlace {
  ControlKind kind;
  int id;
  int x, y, width, height;
  bool tabStop;
  int image1;  // face / thumb / unlit meter image (0: none)
  int image2;  // pressed face / lit meter image (0: none)
};

inline constexpr int kEditorWidth = 428;
inline constexpr int kEditorHeight = 330;
inline constexpr int kSkinHeight = 328;

// clang-format off
inline constexpr ControlPlace kControlPlaces[] = {
    {ControlKind::PushButton, kIdBypass,          16,  16,  50,  21,  true,  IDR_BTN50_NORMAL,  IDR_BTN50_PRESSED},
    {ControlKind::PushButton, kIdUndo,            69,  16,  76,  21,  true,  IDR_BTN76_NORMAL,  IDR_BTN76_PRESSED},
    {ControlKind::PushButton, kIdSetup,           148, 16,  61,  21,  true,  IDR_BTN61_NORMAL,  IDR_BTN61_PRESSED},  // Setup A/B
    {ControlKind::PushButton, kIdSetupMenu,       209, 16,  15,  21,  true,  IDR_BTN15_NORMAL,  IDR_BTN15_PRESSED},
    {ControlKind::PushButton, kIdReset,           227, 16,  76,  21,  true,  IDR_BTN76_NORMAL,  IDR_BTN76_PRESSED},
    {ControlKind::PushButton, kIdPresets,         306, 16,  76,  21,  true,  IDR_BTN76_NORMAL,  IDR_BTN76_PRESSED},
    {ControlKind::PushButton, kIdHelp,            385, 16,  24,  21,  true,  IDR_BTN24_NORMAL,  IDR_BTN24_PRESSED},
    {ControlKind::PushButton, kIdMode,            69,  44,  76,  21,  true,  IDR_BTN76_NORMAL,  IDR_BTN76_PRESSED},
    {ControlKind::Meter,      kIdPositionMeter,   148, 44,  154, 12,  false, IDR_HMETER_UNLIT,  IDR_HMETER_LIT},
    {ControlKind::Edit,       kIdWahBox,          70,  73,  40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Slider,     kIdWahSlider,       145, 76,  160, 20,  true,  IDR_HSLIDER_THUMB, 0},
    {ControlKind::Edit,       kIdTempoBox,        70,  96,  40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Slider,     kIdTempoSlider,     145, 99,  160, 20,  true,  IDR_HSLIDER_THUMB, 0},
    {ControlKind::Edit,       kIdAttackBox,       70,  119, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Slider,     kIdAttackSlider,    145, 122, 160, 20,  true,  IDR_HSLIDER_THUMB, 0},
    {ControlKind::Edit,       kIdReleaseBox,      70,  142, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Slider,     kIdReleaseSlider,   145, 145, 160, 20,  true,  IDR_HSLIDER_THUMB, 0},
    {ControlKind::Edit,       kIdHighFreqBox,     70,  183, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Slider,     kIdHighFreqSlider,  145, 186, 78,  20,  true,  IDR_HSLIDER_THUMB, 0},
    {ControlKind::Edit,       kIdHighQBox,        225, 183, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Edit,       kIdHighGainBox,     267, 183, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Edit,       kIdLowFreqBox,      70,  206, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Slider,     kIdLowFreqSlider,   145, 209, 78,  20,  true,  IDR_HSLIDER_THUMB, 0},
    {ControlKind::Edit,       kIdLowQBox,         225, 206, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Edit,       kIdLowGainBox,      267, 206, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Edit,       kIdMixBox,          70,  237, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Slider,     kIdMixSlider,       145, 240, 160, 20,  true,  IDR_HSLIDER_THUMB, 0},
    {ControlKind::Edit,       kIdOutputBox,       70,  260, 40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Slider,     kIdOutputSlider,    145, 263, 160, 20,  true,  IDR_HSLIDER_THUMB, 0},
    {ControlKind::Edit,       kIdThresholdBox,    344, 58,  40,  21,  true,  IDR_EDIT_FACE,     0},
    {ControlKind::Slider,     kIdThresholdSlider, 355, 86,  18,  152, true,  IDR_VSLIDER_THUMB, 0},  // vertical
    {ControlKind::ClipLamp,   kIdClipL,           343, 262, 12,  9,   false, 0,                 0},
    {ControlKind::ClipLamp,   kIdClipR,           373, 262, 12,  9,   false, 0,                 0},
    {ControlKind::Meter,      kIdLevelMeterL,     343, 89,  12,  144, true,  IDR_VMETER_UNLIT,  IDR_VMETER_LIT},
    {ControlKind::Meter,      kIdLevelMeterR,     373, 89,  12,  144, true,  IDR_VMETER_UNLIT,  IDR_VMETER_LIT},
    {ControlKind::StaticText, kIdPeakDisplay,     338, 250, 52,  11,  false, 0,                 0},
};
// clang-format on

inline constexpr int kNumControls =
    static_cast<int>(sizeof kControlPlaces / sizeof kControlPlaces[0]);
static_assert(kNumControls == 36, "the editor has 36 controls");

namespace layout_checks {

constexpr bool identifiersUnique() {
  for (int i = 0; i < kNumControls; ++i)
    for (int j = 0; j < i; ++j)
      if (kControlPlaces[i].id == kControlPlaces[j].id) return false;
  return true;
}

// The raw images live in one run of resource identifiers, which the resource script fills.
constexpr bool isRawImage(int id) { return id >= IDR_FIRST_RAW_IMAGE && id <= IDR_LAST_RAW_IMAGE; }

constexpr bool imagesAreRaw() {
  for (const ControlPlace& p : kControlPlaces)
    if ((p.image1 != 0 && !isRawImage(p.image1)) || (p.image2 != 0 && !isRawImage(p.image2)))
      return false;
  return true;
}

}  // namespace layout_checks

static_assert(layout_checks::identifiersUnique(), "each control has its own identifier");
static_assert(layout_checks::imagesAreRaw(), "the controls show raw images only");
