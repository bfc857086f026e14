// The parameters as a CLAP host sees them: the 14 integers of the effect in their own units
// (stepped, so automation lands on the values the editor shows) and a bypass parameter. Plain
// values are the integers themselves; the texts are the VST 2 display texts with their units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clap_api.h"
#include "parameters.h"

// Parameter ids are stored in hosts' projects: the 14 keep their effect indices, bypass follows.
inline constexpr clap_id kClapBypassId = kNumParams;
inline constexpr uint32_t kClapParamCount = kNumParams + 1;

inline constexpr bool isClapParamId(clap_id id) { return id < kClapParamCount; }

// The host's description of parameter `index` (ids equal indices); false past the last one.
bool clapParamInfo(uint32_t index, clap_param_info& info);

// A host's plain value as the parameter's integer, the way the interface reads stepped values
// (truncated), clamped to the range; NaN gives the minimum.
int clapValueToInt(clap_id id, double value);

// "784 Hz", "7.4", "-1.1 dB", "Triggered", "On": false for an unknown id or no room at all.
bool clapValueToText(clap_id id, double value, char* text, size_t size);

// Typed text with the editor's rules (parseDecimal, then clamping); the mode and bypass also by
// name. False, with `value` untouched, for text that holds no number and no name.
bool clapTextToValue(clap_id id, const char* text, double& value);
