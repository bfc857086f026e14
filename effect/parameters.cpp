/*
 * Maps host values to integers and back through the kParams table and turns integers into text. An
 * index outside the table gives 0 or false before the table is read. Integers are not clamped to a
 * parameter's own range, so readers must cope with values beyond it.
 */
#include "parameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int normalizedToInt(int index, float value) {
  if (!isParamIndex(index)) return 0;
  const ParamInfo& p = kParams[index];
  // Floor rather than a plain cast, because minimums can be negative: Low Gain at 0.0 gives
  // -119.5, which must become -120, while truncation would give -119.
  const double v = std::floor(static_cast<double>(value) * p.span + p.minimum + 0.5);
  // Tested first because NaN fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(v)) return p.minimum;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(v);
}

float intToNormalized(int index, int integer) {
  if (!isParamIndex(index)) return 0.0f;
  const ParamInfo& p = kParams[index];
  const float step = static_cast<float>(1.0 / p.span);
  // The difference is formed in 64 bits: an integer from a wild host value must not overflow.
  const double diff = static_cast<double>(integer) - p.minimum;
  return static_cast<float>(static_cast<float>(diff) * step);
}

bool formatParamDisplay(int index, int integer, char* text, size_t size) {
  if (!isParamIndex(index) || !text || size == 0) return false;
  switch (kParams[index].display) {
    case ParamDisplay::ModeName:
      if (integer < 0 || integer > 2) return false;
      std::snprintf(text, size, "%s", kModeNames[integer]);
      return true;
    case ParamDisplay::Integer:
      std::snprintf(text, size, "%d", integer);
      return true;
    case ParamDisplay::Tenths:
      std::snprintf(text, size, "%d.%d", integer / 10, std::abs(integer % 10));
      return true;
    case ParamDisplay::SignedTenths: {
      // Magnitude in 64 bits so that INT32_MIN has one.
      const long long magnitude = std::llabs(static_cast<long long>(integer));
      // The sign is written apart because -5 / 10 is 0 and would lose it: -5 must read -0.5.
      std::snprintf(text, size, "%s%lld.%lld", integer < 0 ? "-" : "", magnitude / 10,
                    magnitude % 10);
      return true;
    }
  }
  return false;
}

float defaultNormalized(int index) {
  if (!isParamIndex(index)) return 0.0f;
  const ParamInfo& p = kParams[index];
  return static_cast<float>(static_cast<double>(p.defaultInt - p.minimum) / p.span);
}
