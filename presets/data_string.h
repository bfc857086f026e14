// The data string: a preset's 14 parameter integers as decimal numbers separated by commas, and
// the preset format version that says which of them count.
#pragma once

#include <cstdint>
#include <string>

#include "parameters.h"

namespace presets {

// A field for each parameter, in parameter order.
inline constexpr int kDataFields = kNumParams;
inline constexpr int kCurrentFormatVersion = 3;
inline constexpr int kMixField = kParamMix;

// Field k (from 0): k commas skipped, then blanks, an optional minus sign and digits; anything
// missing or malformed reads as 0, and numbers beyond 32 bits saturate.
int32_t readDataField(const char* data, int k);

// All 14 fields as they are applied to the effect: presets older than version 3 had no Mix, so
// they play fully wet whatever the last field holds.
void decodeDataString(const char* data, int32_t formatVersion, int32_t values[kDataFields]);

std::string formatDataString(const int32_t values[kDataFields]);

// The "Version" value: blanks, an optional sign, digits; no digits gives 0; saturating.
int32_t parseVersion(const char* text);

}  // namespace presets
