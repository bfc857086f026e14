#include "render_options.h"

#include <cctype>

#include "editor_text.h"

namespace {

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Both texts must end together, so a mere prefix does not match.
bool sameText(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == 0;
}

bool endsWith(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && sameText(s.substr(s.size() - n), tail);
}

int decimalsOf(int index) {
  const ParamDisplay d = kParams[index].display;
  return d == ParamDisplay::Tenths || d == ParamDisplay::SignedTenths ? 1 : 0;
}

// An optional sign, digits and at most one point, with a digit somewhere: what parseDecimal
// reads in full (it would take "5x" as 5 and "x" as 0, which a command line must not).
bool isNumber(const std::string& s, bool point) {
  size_t i = s.empty() || (s[0] != '-' && s[0] != '+') ? 0 : 1;
  bool digit = false, seenPoint = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && point && !seenPoint)
      seenPoint = true;
    else if (s[i] >= '0' && s[i] <= '9')
      digit = true;
    else
      return false;
  }
  return digit;
}

// A checked number as an integer of `decimals` places, through the editor's reading.
int64_t decimalValue(const std::string& number, int decimals) {
  return parseDecimal(number.c_str() + (number[0] == '+' ? 1 : 0), decimals);
}

// The units a parameter's value may carry, longest first where one ends another, each with the
// places it moves the point by.
struct Unit {
  const char* text;
  int shift;
};
constexpr Unit kHertz[] = {{"kHz", 3}, {"Hz", 0}, {"k", 3}};
constexpr Unit kMilliseconds[] = {{"ms", 0}, {"s", 3}};

std::vector<Unit> unitsOf(int index) {
  const std::string label = kParams[index].label;
  if (label == "Hz") return {std::begin(kHertz), std::end(kHertz)};
  if (label == "ms") return {std::begin(kMilliseconds), std::end(kMilliseconds)};
  if (label.empty()) return {};
  return {{kParams[index].label, 0}};
}

std::string unitList(int index) {
  const std::vector<Unit> units = unitsOf(index);
  std::string t;
  for (size_t i = 0; i < units.size(); ++i)
    t += std::string(i == 0 ? ", in " : i + 1 == units.size() ? " or " : ", ") + units[i].text;
  return t;
}

std::string rangeText(int index) {
  const ParamInfo& p = kParams[index];
  auto show = [&](int v) {
    if (decimalsOf(index) == 0) return std::to_string(v);
    const int m = v < 0 ? -v : v;
    return std::string(v < 0 ? "-" : "") + std::to_string(m / 10) + "." + std::to_string(m % 10);
  };
  std::string t = show(p.minimum) + ".." + show(p.maximum());
  if (*p.label) t += std::string(" ") + p.label;
  return t;
}

const char kParamNames[] =
    "names: Mode, Wah, Low Freq, Low Q, Low Gain, High Freq, High Q, High Gain, Tempo, Attack, "
    "Release, Threshold, Output, Mix";

// The parameter before the '=' of `text`, and the text after it.
bool splitNamed(const std::string& text, int& index, std::string& rest, std::string& error) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) {
    error = "'" + text + "' is not of the form Name=value";
    return false;
  }
  const std::string name = trim(text.substr(0, eq));
  index = findParam(name);
  if (index < 0) {
    error = "no parameter is called '" + name + "' (" + kParamNames + ")";
    return false;
  }
  rest = text.substr(eq + 1);
  return true;
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return parts;
    at = next + 1;
  }
}

// A point's time in milliseconds: seconds, with or without "s", or "ms".
bool parseTime(std::string text, int64_t& ms) {
  text = trim(text);
  int shift = 3;
  if (endsWith(text, "ms")) {
    shift = 0;
    text = trim(text.substr(0, text.size() - 2));
  } else if (endsWith(text, "s")) {
    text = trim(text.substr(0, text.size() - 1));
  }
  if (!isNumber(text, shift > 0) || text[0] == '-') return false;
  ms = decimalValue(text, shift);
  return true;
}

}  // namespace

int findParam(const std::string& name) {
  const std::string wanted = trim(name);
  for (int i = 0; i < kNumParams; ++i)
    if (sameText(wanted, kParams[i].name)) return i;
  return -1;
}

bool parseParamValue(int index, const std::string& text, int& integer, std::string& error) {
  const ParamInfo& p = kParams[index];
  std::string value = trim(text);
  if (p.display == ParamDisplay::ModeName) {
    for (int m = 0; m < 3; ++m)
      if (sameText(value, kModeNames[m])) {
        integer = m;
        return true;
      }
  }
  int shift = 0;
  for (const Unit& u : unitsOf(index))
    if (endsWith(value, u.text)) {
      value = trim(value.substr(0, value.size() - std::char_traits<char>::length(u.text)));
      shift = u.shift;
      break;
    }
  const int decimals = decimalsOf(index);
  if (!isNumber(value, true)) {
    error = std::string(p.name) + ": '" + trim(text) + "' is not a value (" +
            (decimals ? "a number" : "a whole number") + unitList(index) +
            (p.display == ParamDisplay::ModeName ? ", or Manual, Auto, Triggered" : "") + ")";
    return false;
  }
  const int64_t v = decimalValue(value, decimals + shift);
  if (v < p.minimum || v > p.maximum()) {
    error =
        std::string(p.name) + " must lie within " + rangeText(index) + ", not '" + trim(text) + "'";
    return false;
  }
  integer = static_cast<int>(v);
  return true;
}

bool parseSetting(const std::string& text, ParamSetting& out, std::string& error) {
  int index = -1;
  std::string value;
  if (!splitNamed(text, index, value, error)) return false;
  int integer = 0;
  if (!parseParamValue(index, value, integer, error)) return false;
  out = {index, integer};
  return true;
}

bool parseAutomation(const std::string& text, Automation& out, std::string& error) {
  int index = -1;
  std::string list;
  if (!splitNamed(text, index, list, error)) {
    if (text.find('=') == std::string::npos)
      error = "'" + text + "' is not of the form Name=time:value,time:value,...";
    return false;
  }
  Automation lane{index, {}};
  const std::vector<std::string> points = splitAt(list, ',');
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string point = trim(points[i]);
    const std::string which = std::string(kParams[index].name) + " automation, point " +
                              std::to_string(i + 1) + " ('" + point + "'): ";
    const size_t colon = point.find(':');
    AutomationPoint at{};
    if (colon == std::string::npos) {
      error = which + "not of the form time:value";
      return false;
    }
    if (!parseTime(point.substr(0, colon), at.milliseconds)) {
      error = which + "the time is not a time (seconds, as 2 or 2.5s, or milliseconds, as 500ms)";
      return false;
    }
    std::string why;
    if (!parseParamValue(index, point.substr(colon + 1), at.integer, why)) {
      error = which + why;
      return false;
    }
    if (!lane.points.empty() && at.milliseconds < lane.points.back().milliseconds) {
      error = which + "comes before the point ahead of it; times must not go back";
      return false;
    }
    lane.points.push_back(at);
  }
  out = lane;
  return true;
}

float automationValue(const Automation& lane, double seconds) {
  const std::vector<AutomationPoint>& p = lane.points;
  const double ms = seconds * 1000.0;
  double v = p.back().integer;
  for (size_t i = 0; i < p.size(); ++i) {
    if (ms >= static_cast<double>(p[i].milliseconds)) continue;
    if (i == 0) {
      v = p[0].integer;
    } else {
      const double t0 = static_cast<double>(p[i - 1].milliseconds);
      const double t1 = static_cast<double>(p[i].milliseconds);
      v = p[i - 1].integer + (p[i].integer - p[i - 1].integer) * (ms - t0) / (t1 - t0);
    }
    break;
  }
  const ParamInfo& info = kParams[lane.index];
  return static_cast<float>((v - info.minimum) / info.span);
}

bool parseDataString(const std::string& text, int (&ints)[kNumParams], std::string& error) {
  const std::vector<std::string> fields = splitAt(text, ',');
  if (fields.size() != kNumParams) {
    error = "a data string has exactly 14 comma-separated integers";
    return false;
  }
  for (int i = 0; i < kNumParams; ++i) {
    const std::string field = trim(fields[static_cast<size_t>(i)]);
    if (!isNumber(field, false)) {
      error = "field " + std::to_string(i + 1) + " of the data string ('" + field +
              "') is not an integer";
      return false;
    }
    const int64_t v = decimalValue(field, 0);
    if (v < kParams[i].minimum || v > kParams[i].maximum()) {
      error = std::string(kParams[i].name) + " in the data string must lie within " +
              std::to_string(kParams[i].minimum) + ".." + std::to_string(kParams[i].maximum());
      return false;
    }
    ints[i] = static_cast<int>(v);
  }
  return true;
}

bool parseCount(const std::string& text, int limit, int& out) {
  const std::string t = trim(text);
  if (!isNumber(t, false)) return false;
  const int64_t v = decimalValue(t, 0);
  if (v < 1 || v > limit) return false;
  out = static_cast<int>(v);
  return true;
}
