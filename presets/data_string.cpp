/*
 * Converts between a preset's comma-separated text and its integers. Decoding reads each field on
 * its own from the start of the string, so a malformed field becomes 0 without shifting the
 * others. Field and version parsing share one saturating digit reader, and formatting writes plain
 * decimals that decoding reads back unchanged.
 */
#include "data_string.h"

#include <cstdio>
#include <cstring>

#include "text_util.h"

namespace presets {

namespace {

// Digits from `p` on, negated when `negative`, saturating at the 32-bit limits.
int32_t saturatingDigits(const char* p, bool negative) {
  int64_t magnitude = 0;
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    // Clamping at once keeps the 64-bit value from overflowing however many digits follow:
    // "2147483648" gives 2147483647, or -2147483648 when negative.
    if (magnitude >= limit) {
      magnitude = limit;
      while (*p >= '0' && *p <= '9') ++p;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

int32_t readDataField(const char* data, int k) {
  if (!data || k < 0) return 0;
  const char* p = data;
  for (int i = 0; i < k; ++i) {
    p = std::strchr(p, ',');
    if (!p) return 0;
    ++p;
  }
  while (*p != '\0' && isBlank(*p)) ++p;
  bool negative = false;
  // Unlike parseVersion, no plus sign is accepted, so "+50" reads as 0.
  if (*p == '-') {
    negative = true;
    ++p;
  }
  return saturatingDigits(p, negative);
}

void decodeDataString(const char* data, int32_t formatVersion, int32_t values[kDataFields]) {
  for (int k = 0; k < kDataFields; ++k) values[k] = readDataField(data, k);
  if (formatVersion < kCurrentFormatVersion) values[kMixField] = 100;
}

std::string formatDataString(const int32_t values[kDataFields]) {
  std::string out;
  // Large enough for a comma, "-2147483648" and the terminator, 13 bytes in all.
  char number[16];
  for (int k = 0; k < kDataFields; ++k) {
    std::snprintf(number, sizeof number, k == 0 ? "%d" : ",%d", static_cast<int>(values[k]));
    out += number;
  }
  return out;
}

int32_t parseVersion(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p != '\0' && isBlank(*p)) ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  return saturatingDigits(p, negative);
}

}  // namespace presets
