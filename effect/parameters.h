// The 14 parameters: indices, one descriptor row each (integer range, default, display form and
// the editor's controls), the two mappings between the host's normalized value and the internal
// integer, and the texts the host shows. Every other table of parameters is derived from the rows
// or checked against them at compile time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "control_ids.h"

enum ParamIndex : int {
  kParamMode = 0,
  kParamWah,
  kParamLowFreq,
  kParamLowQ,
  kParamLowGain,
  kParamHighFreq,
  kParamHighQ,
  kParamHighGain,
  kParamTempo,
  kParamAttack,
  kParamRelease,
  kParamThreshold,
  kParamOutput,
  kParamMix,
  kNumParams
};

enum ModeValue : int { kModeManual = 0, kModeAuto = 1, kModeTriggered = 2 };

// How the integer is shown: "%d", "%d.%d" of tenths, signed tenths, or the mode's name.
enum class ParamDisplay { Integer, Tenths, SignedTenths, ModeName };

// Every mode enables the parameter's controls.
inline constexpr int kAnyMode = -1;

// The editor's controls of a parameter. A slider spans the parameter's whole range and returns to
// its default on a double-click.
struct ParamControls {
  int box;         // value box, or the mode button
  int slider;      // kNoControl: none
  int refreshKey;  // the identifier whose change rewrites the box and slider at once
  int enabledInMode;
  int sliderTicks;  // also the slider's page step
  bool sliderAccel;
};

struct ParamInfo {
  const char* name;
  const char* label;
  int minimum;
  int span;
  ParamDisplay display;
  int defaultInt;
  ParamControls controls;

  constexpr int maximum() const { return minimum + span; }
};

// clang-format off
inline constexpr ParamInfo kParams[kNumParams] = {
    // name       unit   min   span  display                     default
    //   box               slider              refresh key         enabled in      ticks accel
    {"Mode",      "",    0,    2,    ParamDisplay::ModeName,     1,
        {kIdMode,          kNoControl,         kIdMode,            kAnyMode,       0,    false}},
    {"Wah",       "",    0,    100,  ParamDisplay::Integer,      50,
        {kIdWahBox,        kIdWahSlider,       kIdWahSlider,       kAnyMode,       10,   false}},
    {"Low Freq",  "Hz",  100,  3900, ParamDisplay::Integer,      784,
        {kIdLowFreqBox,    kIdLowFreqSlider,   kIdLowFreqBox,      kAnyMode,       500,  true}},
    {"Low Q",     "",    10,   90,   ParamDisplay::Tenths,       74,
        {kIdLowQBox,       kNoControl,         kIdLowQBox,         kAnyMode,       0,    false}},
    {"Low Gain",  "dB",  -120, 180,  ParamDisplay::SignedTenths, -11,
        {kIdLowGainBox,    kNoControl,         kIdLowGainBox,      kAnyMode,       0,    false}},
    {"High Freq", "Hz",  100,  3900, ParamDisplay::Integer,      2020,
        {kIdHighFreqBox,   kIdHighFreqSlider,  kIdHighFreqBox,     kAnyMode,       500,  true}},
    {"High Q",    "",    10,   90,   ParamDisplay::Tenths,       25,
        {kIdHighQBox,      kNoControl,         kIdHighQBox,        kAnyMode,       0,    false}},
    {"High Gain", "dB",  -120, 180,  ParamDisplay::SignedTenths, -20,
        {kIdHighGainBox,   kNoControl,         kIdHighGainBox,     kAnyMode,       0,    false}},
    {"Tempo",     "BPM", 1,    299,  ParamDisplay::Integer,      120,
        {kIdTempoBox,      kIdTempoSlider,     kIdTempoSlider,     kModeAuto,      20,   false}},
    {"Attack",    "ms",  10,   990,  ParamDisplay::Integer,      200,
        {kIdAttackBox,     kIdAttackSlider,    kIdAttackSlider,    kModeTriggered, 50,   true}},
    {"Release",   "ms",  10,   1990, ParamDisplay::Integer,      300,
        {kIdReleaseBox,    kIdReleaseSlider,   kIdReleaseSlider,   kModeTriggered, 100,  true}},
    {"Threshold", "dB",  -600, 600,  ParamDisplay::SignedTenths, -200,
        {kIdThresholdBox,  kIdThresholdSlider, kIdThresholdSlider, kModeTriggered, 60,   false}},
    {"Output",    "dB",  0,    360,  ParamDisplay::SignedTenths, 120,
        {kIdOutputBox,     kIdOutputSlider,    kIdOutputSlider,    kAnyMode,       30,   false}},
    {"Mix",       "%",   0,    100,  ParamDisplay::Integer,      100,
        {kIdMixBox,        kIdMixSlider,       kIdMixSlider,       kAnyMode,       10,   false}},
};
// clang-format on

inline constexpr const char* kModeNames[3] = {"Manual", "Auto", "Triggered"};
inline constexpr const char* kDefaultProgramName = "[1] Default Wahwah";

inline constexpr bool isParamIndex(int index) { return index >= 0 && index < kNumParams; }

// A value brought into the parameter's range; wide, so that sums of steps cannot overflow first.
constexpr int clampToRange(int index, int64_t value) {
  const ParamInfo& p = kParams[index];
  return value < p.minimum     ? p.minimum
         : value > p.maximum() ? p.maximum()
                               : static_cast<int>(value);
}

// Places behind the point that the value's text shows and a typed value is read with.
constexpr int paramDecimals(int index) {
  const ParamDisplay d = kParams[index].display;
  return d == ParamDisplay::Tenths || d == ParamDisplay::SignedTenths ? 1 : 0;
}

namespace param_checks {

constexpr bool rowsAreSound() {
  for (int i = 0; i < kNumParams; ++i) {
    const ParamInfo& p = kParams[i];
    const ParamControls& c = p.controls;
    if (p.span <= 0 || p.defaultInt < p.minimum || p.defaultInt > p.maximum()) return false;
    if (c.box == kNoControl || c.box == c.slider) return false;
    if (c.refreshKey != c.box && c.refreshKey != c.slider) return false;
    // A slider needs its steps; a box alone has none.
    if ((c.slider == kNoControl) != (c.sliderTicks == 0)) return false;
    if (c.slider == kNoControl && c.sliderAccel) return false;
    for (int j = 0; j < i; ++j) {
      const ParamControls& o = kParams[j].controls;
      if (c.box == o.box || c.box == o.slider) return false;
      if (c.slider != kNoControl && (c.slider == o.box || c.slider == o.slider)) return false;
    }
  }
  return true;
}

}  // namespace param_checks

static_assert(param_checks::rowsAreSound(),
              "each parameter has its own controls, a default within its range and a refresh key");
static_assert(kParams[kParamMode].controls.box == kIdMode && kParams[kParamMode].span == 2,
              "the mode button cycles the three modes");

// Host value to integer: the nearest integer, halves up, in double precision. NaN gives the
// minimum and values beyond the 32-bit range saturate, so no host value is undefined behaviour.
int normalizedToInt(int index, float value);

// Integer to host value: (integer - minimum) times the single-precision 1/span.
float intToNormalized(int index, int integer);

// The display text of an integer, as getParameterDisplay writes it; false when nothing is
// written (a mode outside 0..2). `size` is the room in `text`, terminating zero included.
bool formatParamDisplay(int index, int integer, char* text, size_t size);

// Default program, normalized (single-precision fractions of the default integers).
float defaultNormalized(int index);
