#include "clap_params.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor_text.h"

namespace {

constexpr const char* kBypassNames[2] = {"Off", "On"};

int minimumOf(clap_id id) { return id == kClapBypassId ? 0 : kParams[id].minimum; }
int maximumOf(clap_id id) { return id == kClapBypassId ? 1 : kParams[id].maximum(); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What parseDecimal reads as a number rather than as 0 for want of one: blanks, an optional
// minus, then a digit, or a point and a digit. A unit after the number is welcome ("784 Hz").
bool startsWithNumber(const char* text) {
  while (isBlank(*text)) ++text;
  if (*text == '-') ++text;
  return isDigit(*text) || (*text == '.' && isDigit(text[1]));
}

// The text, blanks around it ignored, is `name` in any case.
bool isName(const char* text, const char* name) {
  while (isBlank(*text)) ++text;
  size_t n = 0;
  for (; name[n]; ++n) {
    const char a = text[n], b = name[n];
    if (a == 0 || (a | 0x20) != (b | 0x20)) return false;
  }
  for (text += n; *text; ++text)
    if (!isBlank(*text)) return false;
  return true;
}

int clampInt(clap_id id, long long v) {
  if (v < minimumOf(id)) return minimumOf(id);
  if (v > maximumOf(id)) return maximumOf(id);
  return static_cast<int>(v);
}

}  // namespace

bool clapParamInfo(uint32_t index, clap_param_info& info) {
  if (!isClapParamId(index)) return false;
  std::memset(&info, 0, sizeof info);
  info.id = index;
  info.cookie = nullptr;
  info.flags = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE;
  if (index == kClapBypassId) {
    info.flags |= CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_ENUM;
    std::snprintf(info.name, sizeof info.name, "Bypass");
    info.default_value = 0.0;
  } else {
    const ParamInfo& p = kParams[index];
    if (p.display == ParamDisplay::ModeName) info.flags |= CLAP_PARAM_IS_ENUM;
    std::snprintf(info.name, sizeof info.name, "%s", p.name);
    info.default_value = p.defaultInt;
  }
  info.min_value = minimumOf(index);
  info.max_value = maximumOf(index);
  return true;
}

int clapValueToInt(clap_id id, double value) {
  if (!isClapParamId(id) || std::isnan(value)) return isClapParamId(id) ? minimumOf(id) : 0;
  if (value <= minimumOf(id)) return minimumOf(id);
  if (value >= maximumOf(id)) return maximumOf(id);
  return static_cast<int>(value);  // within the range now: the cast is defined
}

bool clapValueToText(clap_id id, double value, char* text, size_t size) {
  if (!isClapParamId(id) || !text || size == 0) return false;
  const int integer = clapValueToInt(id, value);
  if (id == kClapBypassId) {
    std::snprintf(text, size, "%s", kBypassNames[integer]);
    return true;
  }
  char display[24];
  if (!formatParamDisplay(static_cast<int>(id), integer, display, sizeof display)) return false;
  const char* unit = kParams[id].label;
  std::snprintf(text, size, "%s%s%s", display, *unit ? " " : "", unit);
  return true;
}

bool clapTextToValue(clap_id id, const char* text, double& value) {
  if (!isClapParamId(id) || !text) return false;
  if (id == kClapBypassId || kParams[id].display == ParamDisplay::ModeName) {
    const char* const* names = id == kClapBypassId ? kBypassNames : kModeNames;
    const int count = maximumOf(id) + 1;
    for (int i = 0; i < count; ++i) {
      if (isName(text, names[i])) {
        value = i;
        return true;
      }
    }
    if (!startsWithNumber(text)) return false;
    value = clampInt(id, parseDecimal(text, 0));
    return true;
  }
  if (!startsWithNumber(text)) return false;
  value = clampInt(id, parseDecimal(text, paramDecimals(static_cast<int>(id))));
  return true;
}
