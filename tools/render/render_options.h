// Command-line settings of the renderer: parameters by name in their own units, data strings and
// the block size, each with a plain message when it cannot be used.
#pragma once

#include <string>
#include <vector>

#include "parameters.h"

// One parameter setting from "Name=value": the parameter index and its integer.
struct ParamSetting {
  int index;
  int integer;
};

// Reads "Name=value" ("Low Freq=500", "Mode=Triggered", "Low Gain=-1.5 dB", "Low Q=7.4").
// Names and units are matched without regard to case; the unit may be left out. The value must
// be one the parameter can hold (within its range, at most one decimal for tenths). On failure
// returns false and says why in `error`.
bool parseSetting(const std::string& text, ParamSetting& out, std::string& error);

// Reads a data string: 14 comma-separated decimal integers within their ranges.
bool parseDataString(const std::string& text, int (&ints)[kNumParams], std::string& error);

// Reads a positive whole number of at most `limit`.
bool parseCount(const std::string& text, int limit, int& out);
