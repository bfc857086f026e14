// The identifiers of the editor's 36 controls. The parameter descriptors name the controls that
// edit each parameter, so the identifiers live beside them; the editor's layout, its tables and
// the tests name every control through these.
#pragma once

enum ControlId : int {
  // Parameter controls: the value box (for Mode, the button) and, where there is one, the slider.
  kIdMode = 10000,
  kIdWahBox = 10001,
  kIdWahSlider = 10002,
  kIdLowFreqBox = 10003,
  kIdLowFreqSlider = 10004,
  kIdLowQBox = 10005,
  kIdLowGainBox = 10006,
  kIdHighFreqBox = 10007,
  kIdHighFreqSlider = 10008,
  kIdHighQBox = 10009,
  kIdHighGainBox = 10010,
  kIdTempoBox = 10011,
  kIdTempoSlider = 10012,
  kIdAttackBox = 10013,
  kIdAttackSlider = 10014,
  kIdThresholdBox = 10015,
  kIdThresholdSlider = 10016,
  kIdReleaseBox = 10019,
  kIdReleaseSlider = 10020,
  kIdOutputBox = 10021,
  kIdOutputSlider = 10022,
  kIdMixBox = 10027,
  kIdMixSlider = 10028,

  // Meters and displays.
  kIdPositionMeter = 10023,
  kIdLevelMeterL = 10024,
  kIdLevelMeterR = 10025,
  kIdPeakDisplay = 10026,
  kIdClipL = 10600,
  kIdClipR = 10601,

  // Command buttons.
  kIdBypass = 10110,
  kIdUndo = 10111,
  kIdSetup = 10112,
  kIdSetupMenu = 10113,
  kIdReset = 10114,
  kIdPresets = 10115,
  kIdHelp = 10116,
};

// No control: a parameter without a slider.
inline constexpr int kNoControl = 0;
