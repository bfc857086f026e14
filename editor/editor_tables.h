// The editor's data: which parameter each control edits, how each parameter's controls are
// rewritten, which controls the mode enables, the sliders' set-up and the command identifiers.
// The parameter rows in parameters.h hold all of it per parameter; the tables here are views of
// those rows in the orders the window procedure and the refresh walk them.
#pragma once

#include <array>
#include <cstddef>

#include "controls/control_messages.h"
#include "parameters.h"

// Setup menu commands.
enum SetupMenuCommand : int {
  kCmdSetupA = 10502,
  kCmdSetupB = 10503,
  kCmdCopyToOther = 10504,
  kCmdCopyFromOther = 10505,
};

// No control's run of changes: the undo snapshot belongs to a command.
inline constexpr int kUndoNoControl = -2;

struct ControlParam {
  int id;
  int param;
};

enum class ValueForm { ModeName, Integer, Tenths };

// A box shows both tenths forms alike: the sign comes with the number.
constexpr ValueForm valueFormOf(ParamDisplay display) {
  return display == ParamDisplay::ModeName  ? ValueForm::ModeName
         : display == ParamDisplay::Integer ? ValueForm::Integer
                                            : ValueForm::Tenths;
}

struct RefreshGroup {
  int key;  // the identifier whose change rewrites this group at once
  int param;
  int slider;  // 0: none
  int box;     // value edit box, or the mode button
  ValueForm form;
};

struct ModeEnabled {
  int id;
  int mode;  // the control is enabled only in this mode
};

struct SliderSetup {
  int id;
  int minimum, maximum;
  int ticks;  // also the page step
  bool accel;
  int defaultValue;  // set by a double-click
};

namespace editor_tables {

// The order the refresh rewrites the parameters in: Output goes before Threshold.
inline constexpr int kRefreshOrder[kNumParams] = {
    kParamMode,     kParamWah,    kParamLowFreq,   kParamLowQ,  kParamLowGain,
    kParamHighFreq, kParamHighQ,  kParamHighGain,  kParamTempo, kParamAttack,
    kParamRelease,  kParamOutput, kParamThreshold, kParamMix,
};

// The order the sliders' ranges are set in after all controls exist.
inline constexpr int kSliderOrder[] = {
    kParamWah,    kParamTempo,    kParamThreshold, kParamAttack, kParamRelease,
    kParamOutput, kParamHighFreq, kParamLowFreq,   kParamMix,
};

constexpr bool hasSlider(int param) { return kParams[param].controls.slider != kNoControl; }

constexpr size_t countIf(bool (*keep)(int)) {
  size_t n = 0;
  for (int i = 0; i < kNumParams; ++i)
    if (keep(i)) ++n;
  return n;
}

constexpr bool modeDependent(int param) {
  return kParams[param].controls.enabledInMode != kAnyMode;
}

inline constexpr size_t kNumSliders = countIf(hasSlider);

// Each parameter once in `order`, and no other.
template <size_t N>
constexpr bool coversOnce(const int (&order)[N], bool (*belongs)(int)) {
  int seen[kNumParams] = {};
  for (int param : order) {
    if (!isParamIndex(param) || !belongs(param) || seen[param]++ != 0) return false;
  }
  return N == countIf(belongs);
}

constexpr bool anyParam(int) { return true; }

static_assert(coversOnce(kRefreshOrder, anyParam), "the refresh rewrites every parameter once");
static_assert(coversOnce(kSliderOrder, hasSlider), "every slider is set up once");

constexpr std::array<ControlParam, kNumParams + kNumSliders> controlParams() {
  std::array<ControlParam, kNumParams + kNumSliders> out{};
  size_t n = 0;
  for (int i = 0; i < kNumParams; ++i) {
    out[n++] = {kParams[i].controls.box, i};
    if (hasSlider(i)) out[n++] = {kParams[i].controls.slider, i};
  }
  return out;
}

constexpr std::array<int, kNumParams> paramBoxIds() {
  std::array<int, kNumParams> out{};
  for (int i = 0; i < kNumParams; ++i) out[static_cast<size_t>(i)] = kParams[i].controls.box;
  return out;
}

constexpr std::array<RefreshGroup, kNumParams> refreshGroups() {
  std::array<RefreshGroup, kNumParams> out{};
  size_t n = 0;
  for (int param : kRefreshOrder) {
    const ParamControls& c = kParams[param].controls;
    out[n++] = {c.refreshKey, param, c.slider, c.box, valueFormOf(kParams[param].display)};
  }
  return out;
}

// A slider and its box in each mode-dependent parameter, in parameter order.
constexpr std::array<ModeEnabled, 2 * countIf(modeDependent)> modeControls() {
  std::array<ModeEnabled, 2 * countIf(modeDependent)> out{};
  size_t n = 0;
  for (int i = 0; i < kNumParams; ++i) {
    if (!modeDependent(i)) continue;
    const ParamControls& c = kParams[i].controls;
    out[n++] = {c.box, c.enabledInMode};
    out[n++] = {c.slider, c.enabledInMode};
  }
  return out;
}

constexpr bool modeDependentHaveSliders() {
  for (int i = 0; i < kNumParams; ++i)
    if (modeDependent(i) && !hasSlider(i)) return false;
  return true;
}
static_assert(modeDependentHaveSliders(), "the mode enables a box together with its slider");

constexpr std::array<SliderSetup, kNumSliders> sliderSetups() {
  std::array<SliderSetup, kNumSliders> out{};
  size_t n = 0;
  for (int param : kSliderOrder) {
    const ParamInfo& p = kParams[param];
    out[n++] = {p.controls.slider,      p.minimum,   p.maximum(), p.controls.sliderTicks,
                p.controls.sliderAccel, p.defaultInt};
  }
  return out;
}

}  // namespace editor_tables

// Every parameter control; a parameter with a slider and a box has one entry for each.
inline constexpr auto kControlParams = editor_tables::controlParams();

// The parameter a control edits, -1 for a control without one.
constexpr int paramOfControl(int id) {
  for (const ControlParam& c : kControlParams)
    if (c.id == id) return c.param;
  return -1;
}

// The box (or, for Mode, the button) of each parameter in index order: the controls Reset sets
// and whose values make up a captured data string.
inline constexpr auto kParamBoxIds = editor_tables::paramBoxIds();

inline constexpr auto kRefreshGroups = editor_tables::refreshGroups();

// Decimals a typed value is read with: the tenths boxes take one.
constexpr int decimalsOfBox(int id) {
  for (const RefreshGroup& g : kRefreshGroups)
    if (g.box == id) return g.form == ValueForm::Tenths ? 1 : 0;
  return 0;
}

// In the order the refresh enables them.
inline constexpr auto kModeControls = editor_tables::modeControls();

// In the order the ranges are set after all controls exist.
inline constexpr auto kSliderSetups = editor_tables::sliderSetups();

constexpr const SliderSetup* sliderSetupOf(int id) {
  for (const SliderSetup& s : kSliderSetups)
    if (s.id == id) return &s;
  return nullptr;
}

// Window style bits of the controls that have any, and the labels of the command buttons.
struct ControlStyle {
  int id;
  unsigned style;
};

inline constexpr unsigned kBoxLinear = VALEDIT_LINEAR | VALEDIT_RIGHTALIGN;
inline constexpr ControlStyle kControlStyles[] = {
    {kIdSetupMenu, PUSHBTN_MENUARROW},
    {kIdPresets, PUSHBTN_MENUARROW},
    {kIdMode, PUSHBTN_CYCLEMARK},
    {kIdPositionMeter, METER_MARKER},
    {kIdWahBox, kBoxLinear},
    {kIdTempoBox, kBoxLinear},
    {kIdAttackBox, VALEDIT_RIGHTALIGN},
    {kIdReleaseBox, VALEDIT_RIGHTALIGN},
    {kIdHighFreqBox, VALEDIT_RIGHTALIGN},
    {kIdHighQBox, kBoxLinear},
    {kIdHighGainBox, kBoxLinear},
    {kIdLowFreqBox, VALEDIT_RIGHTALIGN},
    {kIdLowQBox, kBoxLinear},
    {kIdLowGainBox, kBoxLinear},
    {kIdMixBox, kBoxLinear},
    {kIdOutputBox, kBoxLinear},
    {kIdThresholdBox, kBoxLinear},
    {kIdThresholdSlider, SLIDER_VERTICAL},
    {kIdLevelMeterL, METER_VERTICAL | METER_BALLISTICS},
    {kIdLevelMeterR, METER_VERTICAL | METER_BALLISTICS},
};

constexpr unsigned styleOfControl(int id) {
  for (const ControlStyle& s : kControlStyles)
    if (s.id == id) return s.style;
  return 0;
}

struct ControlLabel {
  int id;
  const char* text;
};

// The setup button's label follows the setup in use, the mode button's the mode.
inline constexpr ControlLabel kButtonLabels[] = {
    {kIdBypass, "Bypass"}, {kIdUndo, "Undo"},       {kIdSetupMenu, ""},
    {kIdReset, "Reset"},   {kIdPresets, "Presets"}, {kIdHelp, "?"},
};

struct MeterRange {
  int id;
  int minimum, maximum;
};

inline constexpr MeterRange kMeterRanges[] = {
    {kIdPositionMeter, 0, 1000}, {kIdLevelMeterL, -600, 0}, {kIdLevelMeterR, -600, 0}};

inline constexpr const char* kInitialPeakText = "-Inf  -Inf";
