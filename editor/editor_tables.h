// The editor's data: which parameter each control edits, how each parameter's controls are
// rewritten, which controls the mode enables, the sliders' set-up and the command identifiers.
// Everything the window procedure and the refresh walk is here, once.
#pragma once

#include "controls/control_messages.h"
#include "parameters.h"

// Control identifiers the code names directly.
enum EditorControlId : int {
  kIdMode = 10000,
  kIdWahBox = 10001,
  kIdWahSlider = 10002,
  kIdPositionMeter = 10023,
  kIdLevelMeterL = 10024,
  kIdLevelMeterR = 10025,
  kIdPeakDisplay = 10026,
  kIdBypass = 10110,
  kIdUndo = 10111,
  kIdSetup = 10112,
  kIdSetupMenu = 10113,
  kIdReset = 10114,
  kIdPresets = 10115,
  kIdHelp = 10116,
  kIdClipL = 10600,
  kIdClipR = 10601,
};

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

// Every parameter control; a parameter with a slider and a box has one entry for each.
inline constexpr ControlParam kControlParams[] = {
    {10000, kParamMode},      {10001, kParamWah},      {10002, kParamWah},
    {10003, kParamLowFreq},   {10004, kParamLowFreq},  {10005, kParamLowQ},
    {10006, kParamLowGain},   {10007, kParamHighFreq}, {10008, kParamHighFreq},
    {10009, kParamHighQ},     {10010, kParamHighGain}, {10011, kParamTempo},
    {10012, kParamTempo},     {10013, kParamAttack},   {10014, kParamAttack},
    {10019, kParamRelease},   {10020, kParamRelease},  {10015, kParamThreshold},
    {10016, kParamThreshold}, {10021, kParamOutput},   {10022, kParamOutput},
    {10027, kParamMix},       {10028, kParamMix},
};

// The parameter a control edits, -1 for a control without one.
constexpr int paramOfControl(int id) {
  for (const ControlParam& c : kControlParams)
    if (c.id == id) return c.param;
  return -1;
}

// The box (or, for Mode, the button) of each parameter in index order: the controls Reset sets
// and whose values make up a captured data string.
inline constexpr int kParamBoxIds[kNumParams] = {10000, 10001, 10003, 10005, 10006, 10007, 10009,
                                                 10010, 10011, 10013, 10019, 10015, 10021, 10027};

enum class ValueForm { ModeName, Integer, Tenths };

struct RefreshGroup {
  int key;  // the identifier whose change rewrites this group at once
  int param;
  int slider;  // 0: none
  int box;     // value edit box, or the mode button
  ValueForm form;
};

inline constexpr RefreshGroup kRefreshGroups[] = {
    {10000, kParamMode, 0, 10000, ValueForm::ModeName},
    {10002, kParamWah, 10002, 10001, ValueForm::Integer},
    {10003, kParamLowFreq, 10004, 10003, ValueForm::Integer},
    {10005, kParamLowQ, 0, 10005, ValueForm::Tenths},
    {10006, kParamLowGain, 0, 10006, ValueForm::Tenths},
    {10007, kParamHighFreq, 10008, 10007, ValueForm::Integer},
    {10009, kParamHighQ, 0, 10009, ValueForm::Tenths},
    {10010, kParamHighGain, 0, 10010, ValueForm::Tenths},
    {10012, kParamTempo, 10012, 10011, ValueForm::Integer},
    {10014, kParamAttack, 10014, 10013, ValueForm::Integer},
    {10020, kParamRelease, 10020, 10019, ValueForm::Integer},
    {10022, kParamOutput, 10022, 10021, ValueForm::Tenths},
    {10016, kParamThreshold, 10016, 10015, ValueForm::Tenths},
    {10028, kParamMix, 10028, 10027, ValueForm::Integer},
};

// Decimals a typed value is read with: the tenths boxes take one.
constexpr int decimalsOfBox(int id) {
  for (const RefreshGroup& g : kRefreshGroups)
    if (g.box == id) return g.form == ValueForm::Tenths ? 1 : 0;
  return 0;
}

struct ModeEnabled {
  int id;
  int mode;  // the control is enabled only in this mode
};

// In the order the refresh enables them.
inline constexpr ModeEnabled kModeControls[] = {
    {10011, kModeAuto},      {10012, kModeAuto},      {10013, kModeTriggered},
    {10014, kModeTriggered}, {10019, kModeTriggered}, {10020, kModeTriggered},
    {10015, kModeTriggered}, {10016, kModeTriggered},
};

struct SliderSetup {
  int id;
  int minimum, maximum;
  int ticks;  // also the page step
  bool accel;
  int defaultValue;  // set by a double-click
};

// In the order the ranges are set after all controls exist.
inline constexpr SliderSetup kSliderSetups[] = {
    {10002, 0, 100, 10, false, 50},      {10012, 1, 300, 20, false, 120},
    {10016, -600, 0, 60, false, -200},   {10014, 10, 1000, 50, true, 200},
    {10020, 10, 2000, 100, true, 300},   {10022, 0, 360, 30, false, 120},
    {10008, 100, 4000, 500, true, 2020}, {10004, 100, 4000, 500, true, 784},
    {10028, 0, 100, 10, false, 100},
};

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
    {10113, PUSHBTN_MENUARROW},
    {10115, PUSHBTN_MENUARROW},
    {10000, PUSHBTN_CYCLEMARK},
    {10023, METER_MARKER},
    {10001, kBoxLinear},
    {10011, kBoxLinear},
    {10013, VALEDIT_RIGHTALIGN},
    {10019, VALEDIT_RIGHTALIGN},
    {10007, VALEDIT_RIGHTALIGN},
    {10009, kBoxLinear},
    {10010, kBoxLinear},
    {10003, VALEDIT_RIGHTALIGN},
    {10005, kBoxLinear},
    {10006, kBoxLinear},
    {10027, kBoxLinear},
    {10021, kBoxLinear},
    {10015, kBoxLinear},
    {10016, SLIDER_VERTICAL},
    {10024, METER_VERTICAL | METER_BALLISTICS},
    {10025, METER_VERTICAL | METER_BALLISTICS},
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
    {10110, "Bypass"}, {10111, "Undo"},    {10113, ""},
    {10114, "Reset"},  {10115, "Presets"}, {10116, "?"},
};

struct MeterRange {
  int id;
  int minimum, maximum;
};

inline constexpr MeterRange kMeterRanges[] = {{10023, 0, 1000}, {10024, -600, 0}, {10025, -600, 0}};

inline constexpr const char* kInitialPeakText = "-Inf  -Inf";
