/*
 * Turns command-line text into integer parameter values, using the kParams table for names, units,
 * ranges and display kinds. Text is trimmed, read by parseScaled and then compared with its limits
 * while still 64 bits wide. Values shown with one decimal are held as whole tenths throughout, so
 * no floating-point rounding enters.
 */
#include "render_options.h"

#include <cctype>
#include <cstdint>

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

bool tenths(int index) {
  const ParamDisplay d = kParams[index].display;
  return d == ParamDisplay::Tenths || d == ParamDisplay::SignedTenths;
}

// A decimal number with at most `decimals` digits after the point, scaled by 10^decimals.
// Saturates instead of overflowing; false for anything that is not such a number.
bool parseScaled(const std::string& s, int decimals, int64_t& out) {
  // With one decimal allowed, "-1.5" gives -15 and "7" is padded to 70. Empty text, a lone sign or
  // a lone point has no digits and fails.
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t value = 0;
  int digits = 0, fraction = -1;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    // A second point skips this branch and is refused by the digit check.
    if (c == '.' && fraction < 0) {
      fraction = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (fraction >= 0 && ++fraction > decimals) return false;
    // Further digits are dropped once the value reaches 2^40. That leaves room for the later
    // scaling and is still beyond what an int limit can admit, so the callers' range checks refuse
    // it.
    if (value < (int64_t{1} << 40)) value = value * 10 + (c - '0');
    ++digits;
  }
  if (digits == 0) return false;
  for (int k = fraction < 0 ? 0 : fraction; k < decimals; ++k) value *= 10;
  out = negative ? -value : value;
  return true;
}

std::string rangeText(int index) {
  const ParamInfo& p = kParams[index];
  auto show = [&](int v) {
    if (!tenths(index)) return std::to_string(v);
    // The sign is handled apart because -5 / 10 is 0 and would lose it; -5 shows as "-0.5".
    const int m = v < 0 ? -v : v;
    return std::string(v < 0 ? "-" : "") + std::to_string(m / 10) + "." + std::to_string(m % 10);
  };
  std::string t = show(p.minimum) + ".." + show(p.maximum());
  if (*p.label) t += std::string(" ") + p.label;
  return t;
}

}  // namespace

bool parseSetting(const std::string& text, ParamSetting& out, std::string& error) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) {
    error = "'" + text + "' is not of the form Name=value";
    return false;
  }
  const std::string name = trim(text.substr(0, eq));
  std::string value = trim(text.substr(eq + 1));
  int index = -1;
  for (int i = 0; i < kNumParams; ++i)
    if (sameText(name, kParams[i].name)) index = i;
  if (index < 0) {
    error = "no parameter is called '" + name + "' (names: Mode, Wah, Low Freq, Low Q, Low Gain, " +
            "High Freq, High Q, High Gain, Tempo, Attack, Release, Threshold, Output, Mix)";
    return false;
  }
  const ParamInfo& p = kParams[index];

  // A value that matches no mode name goes on to the number path, so a mode can also be given by
  // its integer.
  if (p.display == ParamDisplay::ModeName) {
    for (int m = 0; m < 3; ++m)
      if (sameText(value, kModeNames[m])) {
        out = {index, m};
        return true;
      }
  }
  // An optional unit after the number.
  const size_t labelLength = std::char_traits<char>::length(p.label);
  // "-1.5 dB" with the label "dB" leaves "-1.5". The length is checked first because the unsigned
  // subtraction would wrap for a shorter value.
  if (labelLength > 0 && value.size() >= labelLength &&
      sameText(value.substr(value.size() - labelLength), p.label))
    value = trim(value.substr(0, value.size() - labelLength));

  int64_t scaled = 0;
  if (!parseScaled(value, tenths(index) ? 1 : 0, scaled)) {
    error = std::string(p.name) + ": '" + value + "' is not a value" +
            (tenths(index) ? " (a number with at most one decimal)" : " (a whole number)") +
            (p.display == ParamDisplay::ModeName ? " or mode name (Manual, Auto, Triggered)" : "");
    return false;
  }
  // Compared before narrowing to int, so a huge number cannot wrap into the range.
  if (scaled < p.minimum || scaled > p.maximum()) {
    error = std::string(p.name) + " must lie within " + rangeText(index);
    return false;
  }
  out = {index, static_cast<int>(scaled)};
  return true;
}

// Fields are stored as they pass, so after a failure ints may hold a mixture of new and old values
// and must not be used.
bool parseDataString(const std::string& text, int (&ints)[kNumParams], std::string& error) {
  size_t at = 0;
  for (int i = 0; i < kNumParams; ++i) {
    const size_t comma = text.find(',', at);
    const bool last = i == kNumParams - 1;
    // Only the last field may lack a comma after it, so this one test catches both too few and too
    // many fields.
    if (last != (comma == std::string::npos)) {
      error = "a data string has exactly 14 comma-separated integers";
      return false;
    }
    const std::string field = trim(text.substr(at, last ? std::string::npos : comma - at));
    int64_t v = 0;
    // Fields are the stored integers, without a decimal point: 7.4 in a tenths parameter is
    // written 74.
    if (!parseScaled(field, 0, v)) {
      error = "field " + std::to_string(i + 1) + " of the data string ('" + field +
              "') is not an integer";
      return false;
    }
    if (v < kParams[i].minimum || v > kParams[i].maximum()) {
      error = std::string(kParams[i].name) + " in the data string must lie within " +
              std::to_string(kParams[i].minimum) + ".." + std::to_string(kParams[i].maximum());
      return false;
    }
    ints[i] = static_cast<int>(v);
    // After the last field comma is npos and this wraps to 0, but the loop ends before at is used
    // again.
    at = comma + 1;
  }
  return true;
}

bool parseCount(const std::string& text, int limit, int& out) {
  int64_t v = 0;
  // Since limit is an int, a value that passes fits the cast; on failure out is untouched.
  if (!parseScaled(trim(text), 0, v) || v < 1 || v > limit) return false;
  out = static_cast<int>(v);
  return true;
}
