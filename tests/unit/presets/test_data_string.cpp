/*
 * Checks how the comma-separated parameter string is read, decoded for a given version, and
 * written back. Single fields are read first, then whole strings are decoded into an array of
 * kDataFields values, and a formatted string is decoded again to close the circle. Malformed input
 * is expected to give 0 and oversized numbers the nearest 32-bit limit.
 */
#include <gtest/gtest.h>

#include <climits>

#include "data_string.h"

namespace presets {
namespace {

// Field n begins after the nth comma. In "1,,3" field 1 is the empty text between the commas and
// gives 0, and in "1,50" field 2 would need a second comma, so it gives 0 too.
TEST(DataString, ReadsFieldsByTheCommaRule) {
  struct Case {
    const char* data;
    int field;
    int32_t expected;
  } cases[] = {
      {"1,50,784", 0, 1},
      {"1,50,784", 2, 784},
      {"1,50", 2, 0},  // fewer commas than the field needs
      {"1,50", 13, 0},
      {"1, 50", 1, 50},  // blanks after a comma are skipped
      {"1,\t-7", 1, -7},
      {"1,+7", 1, 0},  // no plus sign
      {"1,12.7", 1, 12},
      {"1,,3", 1, 0},
      {"1,-,3", 1, 0},
      {"1,x9", 1, 0},
      {"", 0, 0},
      {"99999999999", 0, INT32_MAX},  // saturates instead of overflowing
      {"-99999999999", 0, INT32_MIN},
      {"-2147483648", 0, INT32_MIN},
      {"2147483647", 0, INT32_MAX},
      {"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", 13, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readDataField(c.data, c.field), c.expected) << c.data << " field " << c.field;
  }
  EXPECT_EQ(readDataField(nullptr, 0), 0);
}

TEST(DataString, OlderVersionsPlayFullyWet) {
  const char* data = "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,30";
  int32_t values[kDataFields];
  for (int version : {3, 4}) {
    decodeDataString(data, version, values);
    EXPECT_EQ(values[kMixField], 30) << version;
  }
  // The string carries 30 in its last field, yet versions below 3 must yield 100 there. Field 12
  // still comes from the string, so only the mix value is replaced.
  for (int version : {2, 0, -5}) {
    decodeDataString(data, version, values);
    EXPECT_EQ(values[kMixField], 100) << version;
    EXPECT_EQ(values[12], 120);
  }
}

TEST(DataString, FormatsTheDefaultProgram) {
  const int32_t values[kDataFields] = {1,   50,  784, 74,  -11,  2020, 25,
                                       -20, 120, 200, 300, -200, 120,  100};
  const std::string text = formatDataString(values);
  EXPECT_EQ(text, "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100");
  int32_t back[kDataFields];
  decodeDataString(text.c_str(), 3, back);
  for (int k = 0; k < kDataFields; ++k) EXPECT_EQ(back[k], values[k]);
}

// 4294967299 is 2^32 + 3: a conversion that wrapped around would return 3 and look like a valid
// version, so the expected result is the upper limit.
TEST(DataString, VersionIsTheUsualDecimalConversion) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {{"3", 3},  {"  2", 2}, {"+3", 3}, {"-1", -1},
               {"3x", 3}, {"x3", 0},  {"", 0},   {"4294967299", INT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(parseVersion(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace presets
