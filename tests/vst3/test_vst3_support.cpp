// Texts crossing the interface: UTF-8 of ours into the host's UTF-16 buffers, bounded, and the
// host's typed UTF-16 into ASCII for parsing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "edit_gestures.h"
#include "vst3_support.h"
#include "vst3_test_host.h"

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

namespace {

using vst3host::ComponentHandler;
using Call = ComponentHandler::Call;
using Edit = ComponentHandler::Edit;

std::vector<std::pair<Call, vst3::ParamID>> callsOf(const ComponentHandler& h) {
  std::vector<std::pair<Call, vst3::ParamID>> out;
  for (const Edit& e : h.edits) out.emplace_back(e.call, e.id);
  return out;
}

// What hosts hear of the editor's edits: a drag inside one gesture, single changes as gestures
// of their own, several parameters of one action in one group where the host has groups.
TEST(Vst3EditGestures, GesturesAndGroupsReachTheHostBalanced) {
  for (const bool offersGroups : {true, false}) {
    ComponentHandler host(offersGroups);
    {
      wahvst3::EditGestures g;
      g.setHandler(&host);
      g.begin(3);
      g.begin(3);  // already open: no second begin
      g.change(3, 0.25, true);
      g.change(3, 0.5, true);
      g.change(3, 0.5, false);  // inside the gesture: reported all the same
      g.end(3);
      g.end(3);
      // Edits that change nothing are no edits for the host.
      g.begin(2);
      g.change(2, 0.3, false);
      g.end(2);
      g.change(2, 0.3, false);
      g.change(14, 1.0, true);
      g.beginGroup();
      g.beginGroup();           // nested: one group for the host
      g.change(0, 0.0, false);  // in a group: every parameter's edit counts
      g.change(1, 0.1, true);
      g.endGroup();
      g.endGroup();
      g.endGroup();  // unmatched: ignored
      // A handler replaced mid-gesture hears the end of what it began.
      g.beginGroup();
      g.begin(5);
      g.change(5, 0.75, true);
      g.setHandler(nullptr);
      g.change(5, 0.8, true);  // no host: dropped
      g.endGroup();
    }
    std::vector<std::pair<Call, vst3::ParamID>> expected = {
        {Call::Begin, 3},       {Call::Perform, 3}, {Call::Perform, 3},  {Call::Perform, 3},
        {Call::End, 3},         {Call::Begin, 14},  {Call::Perform, 14}, {Call::End, 14},
        {Call::StartGroup, 0},  {Call::Begin, 0},   {Call::Perform, 0},  {Call::End, 0},
        {Call::Begin, 1},       {Call::Perform, 1}, {Call::End, 1},      {Call::FinishGroup, 0},
        {Call::StartGroup, 0},  {Call::Begin, 5},   {Call::Perform, 5},  {Call::End, 5},
        {Call::FinishGroup, 0},
    };
    if (!offersGroups)
      expected.erase(std::remove_if(expected.begin(), expected.end(),
                                    [](const auto& c) {
                                      return c.first == Call::StartGroup ||
                                             c.first == Call::FinishGroup;
                                    }),
                     expected.end());
    EXPECT_EQ(callsOf(host), expected) << offersGroups;
    EXPECT_DOUBLE_EQ(host.edits[2].value, 0.5);
    // The second interface it asked for is given back with the handler.
    EXPECT_EQ(host.references(), 1);
  }
}

}  // namespace
