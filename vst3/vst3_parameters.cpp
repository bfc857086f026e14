#include "vst3_parameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "editor_text.h"
#include "vst3_support.h"

namespace wahvst3 {

namespace {

double clampUnit(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }  // NaN gives 0

}  // namespace

bool describeParameter(int32_t index, vst3::ParameterInfo& info) {
  if (index < 0 || index >= kParamCount) return false;
  std::memset(&info, 0, sizeof info);
  info.id = static_cast<vst3::ParamID>(index);
  info.unitId = vst3::kRootUnitId;
  if (index == static_cast<int32_t>(kBypassId)) {
    toUtf16("Bypass", info.title, 128);
    toUtf16("Bypass", info.shortTitle, 128);
    info.stepCount = 1;
    info.defaultNormalizedValue = 0.0;
    info.flags = vst3::ParameterInfo::kCanAutomate | vst3::ParameterInfo::kIsBypass;
    return true;
  }
  const ParamInfo& p = kParams[index];
  toUtf16(p.name, info.title, 128);
  toUtf16(p.name, info.shortTitle, 128);
  toUtf16(p.label, info.units, 128);
  // One step per integer: a host's knob and automation land on the values the editor shows.
  info.stepCount = p.span;
  info.defaultNormalizedValue = normalizedFromInt(info.id, p.defaultInt);
  info.flags = vst3::ParameterInfo::kCanAutomate;
  if (p.display == ParamDisplay::ModeName) info.flags |= vst3::ParameterInfo::kIsList;
  return true;
}

int intFromNormalized(vst3::ParamID id, vst3::ParamValue value) {
  if (id == kBypassId) return clampUnit(value) >= 0.5 ? 1 : 0;
  if (!isParamId(id)) return 0;
  const int index = static_cast<int>(id);
  return clampToRange(index, normalizedToInt(index, static_cast<float>(clampUnit(value))));
}

vst3::ParamValue normalizedFromInt(vst3::ParamID id, int integer) {
  if (id == kBypassId) return integer != 0 ? 1.0 : 0.0;
  if (!isParamId(id)) return 0.0;
  const int index = static_cast<int>(id);
  return static_cast<double>(intToNormalized(index, clampToRange(index, integer)));
}

bool paramText(vst3::ParamID id, vst3::ParamValue value, vst3::String128 text) {
  if (!isParamId(id) || !text) return false;
  char narrow[32];
  if (id == kBypassId) {
    std::snprintf(narrow, sizeof narrow, "%s", intFromNormalized(id, value) ? "On" : "Off");
  } else if (!formatParamDisplay(static_cast<int>(id), intFromNormalized(id, value), narrow,
                                 sizeof narrow)) {
    return false;
  }
  toUtf16(narrow, text, 128);
  return true;
}

bool paramFromText(vst3::ParamID id, const vst3::TChar* text, vst3::ParamValue& value) {
  char narrow[128];
  if (!isParamId(id) || !toAscii(text, narrow, sizeof narrow)) return false;
  if (id == kBypassId) {
    const bool on = strcasecmp(narrow, "on") == 0 || parseDecimal(narrow, 0) != 0;
    value = on ? 1.0 : 0.0;
    return true;
  }
  const int index = static_cast<int>(id);
  if (kParams[index].display == ParamDisplay::ModeName) {
    for (int m = 0; m < 3; ++m)
      if (strcasecmp(narrow, kModeNames[m]) == 0) {
        value = normalizedFromInt(id, m);
        return true;
      }
  }
  value = normalizedFromInt(id, clampToRange(index, parseDecimal(narrow, paramDecimals(index))));
  return true;
}

}  // namespace wahvst3
