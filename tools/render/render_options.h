// Command-line settings of the renderer: parameters by name in their own units, automation
// lanes, data strings and the block size, each with a plain message when it cannot be used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parameters.h"

// One parameter setting from "Name=value": the parameter index and its integer.
struct ParamSetting {
  int index;
  int integer;
};

// The parameter called `name` (case does not matter, blanks around it neither); -1 for none.
int findParam(const std::string& name);

// A value of parameter `index` as a musician types it: "500", "5 kHz", "5k", "-1.5 dB",
// "200ms", "0.2 s", "35 %", "120 BPM", "Triggered". Units are matched without regard to case,
// with or without a blank before them, and may be left out; the number becomes the integer as
// the editor's value boxes make it (places beyond the parameter's are cut off). False, saying
// why in `error`, for anything else or a value outside the parameter's range.
bool parseParamValue(int index, const std::string& text, int& integer, std::string& error);

// Reads "Name=value" ("Low Freq=500", "Mode=Triggered", "Low Gain=-1.5 dB", "Low Freq=5k").
bool parseSetting(const std::string& text, ParamSetting& out, std::string& error);

struct AutomationPoint {
  int64_t milliseconds;
  int integer;
};

// A parameter moved over time: straight lines between the points, the first point's value
// before it and the last one's after it. Two points at the same time make a jump.
struct Automation {
  int index;
  std::vector<AutomationPoint> points;
};

// Reads "Name=time:value,time:value,..." ("Wah=0s:0,2s:100,4s:0", "Low Freq=0:500,1.5s:2k").
// Times are seconds ("2", "2s", "2.5 s") or milliseconds ("500ms") and must not go back; values
// are read as parseParamValue reads them. An error names the point it is about.
bool parseAutomation(const std::string& text, Automation& out, std::string& error);

// The lane's value at `seconds` as the normalized value a host sends with setParameter.
float automationValue(const Automation& lane, double seconds);

// Reads a data string: 14 comma-separated decimal integers within their ranges.
bool parseDataString(const std::string& text, int (&ints)[kNumParams], std::string& error);

// Reads a positive whole number of at most `limit`.
bool parseCount(const std::string& text, int limit, int& out);
