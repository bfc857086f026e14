// Texts crossing the interface: UTF-8 of ours into the host's UTF-16 buffers, bounded, and the
// host's typed UTF-16 into ASCII for parsing.
#include <gtest/gtest.h>

#include <string>

#include "vst3_support.h"

namespace {

using wahvst3::toAscii;
using wahvst3::toUtf16;

TEST(Vst3Texts, Utf8IntoBoundedUtf16) {
  struct Case {
    const char* utf8;
    size_t room;
    std::u16string expected;
  };
  const Case cases[] = {
      {"Low Freq", 128, u"Low Freq"},
      {"\xC3\xA9t\xC3\xA9", 128, u"\u00e9t\u00e9"},
      {"\xE2\x82\xAC", 128, u"\u20ac"},
      {"a\xF0\x9F\x8E\xB8", 128, u"a\U0001F3B8"},  // a surrogate pair
      {"a\xF0\x9F\x8E\xB8", 3, u"a"},              // the pair does not fit: left out whole
      {"abcdef", 4, u"abc"},
      {"x\xFFy", 128, u"x\ufffdy"},      // not UTF-8
      {"x\xC3", 128, u"x\ufffd"},        // cut short
      {"\xED\xA0\x80", 128, u"\ufffd"},  // an encoded surrogate
      {"\xC0\x80z", 128, u"\ufffdz"},    // an overlong zero
      {"", 128, u""},
  };
  for (const Case& c : cases) {
    char16_t out[128];
    for (char16_t& u : out) u = u'#';
    toUtf16(c.utf8, out, c.room);
    EXPECT_EQ(std::u16string(out), c.expected) << c.utf8;
  }
  char16_t untouched = u'#';
  toUtf16("abc", &untouched, 0);
  EXPECT_EQ(untouched, u'#');
}

TEST(Vst3Texts, TypedTextAsAscii) {
  char out[8];
  EXPECT_TRUE(toAscii(u"-3.5", out, sizeof out));
  EXPECT_STREQ(out, "-3.5");
  EXPECT_FALSE(toAscii(u"1\u00e9", out, sizeof out));
  EXPECT_FALSE(toAscii(u"12345678", out, sizeof out));  // no room for the terminator
  EXPECT_TRUE(toAscii(u"1234567", out, sizeof out));
  EXPECT_FALSE(toAscii(nullptr, out, sizeof out));
}

}  // namespace
