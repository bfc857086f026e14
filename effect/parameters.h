// The 14 parameters: indices, integer ranges, the two mappings between the host's normalized
// value and the internal integer, and the texts the host shows.
#pragma once

#include <cstddef>
#include <cstdint>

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

struct ParamInfo {
  const char* name;
  const char* label;
  int minimum;
  int span;
  ParamDisplay display;
  int defaultInt;

  constexpr int maximum() const { return minimum + span; }
};

inline constexpr ParamInfo kParams[kNumParams] = {
    {"Mode", "", 0, 2, ParamDisplay::ModeName, 1},
    {"Wah", "", 0, 100, ParamDisplay::Integer, 50},
    {"Low Freq", "Hz", 100, 3900, ParamDisplay::Integer, 784},
    {"Low Q", "", 10, 90, ParamDisplay::Tenths, 74},
    {"Low Gain", "dB", -120, 180, ParamDisplay::SignedTenths, -11},
    {"High Freq", "Hz", 100, 3900, ParamDisplay::Integer, 2020},
    {"High Q", "", 10, 90, ParamDisplay::Tenths, 25},
    {"High Gain", "dB", -120, 180, ParamDisplay::SignedTenths, -20},
    {"Tempo", "BPM", 1, 299, ParamDisplay::Integer, 120},
    {"Attack", "ms", 10, 990, ParamDisplay::Integer, 200},
    {"Release", "ms", 10, 1990, ParamDisplay::Integer, 300},
    {"Threshold", "dB", -600, 600, ParamDisplay::SignedTenths, -200},
    {"Output", "dB", 0, 360, ParamDisplay::SignedTenths, 120},
    {"Mix", "%", 0, 100, ParamDisplay::Integer, 100},
};

inline constexpr const char* kModeNames[3] = {"Manual", "Auto", "Triggered"};
inline constexpr const char* kDefaultProgramName = "[1] Default Wahwah";

inline constexpr bool isParamIndex(int index) { return index >= 0 && index < kNumParams; }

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
