// The saved-state format: what is written reads back, and anything else is refused untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "first_version_state.h"
#include "plugin_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An independent CRC-32 (reflected, polynomial 0xEDB88320), to forge states that are damaged
// in one field only.
uint32_t referenceCrc(const uint8_t* p, size_t n) {
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void reseal(Bytes& b) {
  const uint32_t crc = referenceCrc(b.data(), b.size() - 4);
  for (int k = 0; k < 4; ++k) b[b.size() - 4 + k] = static_cast<uint8_t>(crc >> (8 * k));
}

void putU32At(Bytes& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

PluginStateData sample() {
  PluginStateData s;
  for (int i = 0; i < kNumParams; ++i) {
    s.params[i] = (i % 2) ? kParams[i].maximum() : kParams[i].minimum;
    s.otherSetup[i] = kParams[i].minimum + kParams[i].span / 3;
  }
  s.currentSetup = 1;
  s.bypass = true;
  s.presetBank = "Funk \xC3\xA9t\xC3\xA9";  // "Funk été"
  s.presetName = "[7] Quack \xE2\x82\xAC";  // a three-byte character
  return s;
}

void expectSame(const PluginStateData& a, const PluginStateData& b) {
  for (int i = 0; i < kNumParams; ++i) {
    EXPECT_EQ(a.params[i], b.params[i]) << i;
    EXPECT_EQ(a.otherSetup[i], b.otherSetup[i]) << i;
  }
  EXPECT_EQ(a.currentSetup, b.currentSetup);
  EXPECT_EQ(a.bypass, b.bypass);
  EXPECT_EQ(a.presetBank, b.presetBank);
  EXPECT_EQ(a.presetName, b.presetName);
}

// Offsets in a version 1 state.
constexpr size_t kParamsAt = kPluginStateHeaderSize;
constexpr size_t kSetupAt = kParamsAt + 4 * kNumParams;
constexpr size_t kOtherAt = kSetupAt + 1;
constexpr size_t kBypassAt = kOtherAt + 4 * kNumParams;
constexpr size_t kBankAt = kBypassAt + 1;

TEST(PluginState, RoundTripsEveryField) {
  const PluginStateData written = sample();
  const Bytes bytes = writePluginState(written);
  EXPECT_EQ(pluginStateSize(bytes.data(), bytes.size()), bytes.size());
  PluginStateData read;
  ASSERT_TRUE(readPluginState(bytes.data(), bytes.size(), read));
  expectSame(written, read);

  // The defaults too: both setups at the default program, no bank.
  const PluginStateData defaults;
  const Bytes d = writePluginState(defaults);
  ASSERT_TRUE(readPluginState(d.data(), d.size(), read));
  expectSame(defaults, read);
  EXPECT_EQ(read.presetName, kDefaultProgramName);
}

TEST(PluginState, WriterKeepsWhatItWritesReadable) {
  PluginStateData s;
  s.params[kParamLowFreq] = 1 << 30;
  s.params[kParamThreshold] = INT32_MIN;
  s.otherSetup[kParamMode] = 7;
  s.currentSetup = 5;
  // 126 ASCII bytes then a two-byte character: the character does not fit and is left out.
  s.presetName = std::string(126, 'x') + "\xC3\xA9" + "tail";
  s.presetBank =
      "ok\xFF"
      "bad";  // stops at the byte that is not UTF-8
  const Bytes bytes = writePluginState(s);
  PluginStateData read;
  ASSERT_TRUE(readPluginState(bytes.data(), bytes.size(), read));
  EXPECT_EQ(read.params[kParamLowFreq], kParams[kParamLowFreq].maximum());
  EXPECT_EQ(read.params[kParamThreshold], kParams[kParamThreshold].minimum);
  EXPECT_EQ(read.otherSetup[kParamMode], kParams[kParamMode].maximum());
  EXPECT_EQ(read.currentSetup, 0);
  EXPECT_EQ(read.presetName, std::string(126, 'x'));
  EXPECT_EQ(read.presetBank, "ok");
}

// A refused state leaves the target exactly as it was.
void expectRefused(const Bytes& b, const char* what) {
  PluginStateData target = sample();
  EXPECT_FALSE(readPluginState(b.data(), b.size(), target)) << what;
  expectSame(target, sample());
}

TEST(PluginState, RefusesEveryTruncationAndEveryFlippedBit) {
  const Bytes good = writePluginState(sample());
  for (size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    expectRefused(cut, "truncated");
  }
  for (size_t i = 0; i < good.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      Bytes b = good;
      b[i] = static_cast<uint8_t>(b[i] ^ (1u << bit));
      expectRefused(b, "flipped bit");
    }
  Bytes longer = good;
  longer.push_back(0);
  expectRefused(longer, "trailing byte");
  expectRefused(Bytes(), "empty");
  PluginStateData target;
  EXPECT_FALSE(readPluginState(nullptr, 40, target));
}

// Damage that keeps the checksum right: what only a field check can catch.
TEST(PluginState, RefusesSealedStatesWithWrongFields) {
  const Bytes good = writePluginState(sample());
  struct Case {
    const char* what;
    void (*damage)(Bytes&);
  };
  const Case cases[] = {
      {"later version", [](Bytes& b) { putU32At(b, 8, kPluginStateVersion + 1); }},
      {"version 0", [](Bytes& b) { putU32At(b, 8, 0); }},
      {"foreign magic", [](Bytes& b) { b[0] = 'K'; }},
      {"integer above range", [](Bytes& b) { putU32At(b, kParamsAt + 4 * kParamLowFreq, 4001); }},
      {"integer below range", [](Bytes& b) { putU32At(b, kOtherAt + 4 * kParamTempo, 0); }},
      {"setup 2", [](Bytes& b) { b[kSetupAt] = 2; }},
      {"bypass 2", [](Bytes& b) { b[kBypassAt] = 2; }},
      {"bank not UTF-8", [](Bytes& b) { b[kBankAt + 1] = 0xC3; }},
      {"NUL in bank", [](Bytes& b) { b[kBankAt + 1] = 0; }},
      {"name longer than the block",
       [](Bytes& b) { b[b.size() - 4 - sample().presetName.size() - 1] = 200; }},
      {"payload size one more",
       [](Bytes& b) { putU32At(b, 12, static_cast<uint32_t>(b.size() - 19)); }},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    c.damage(b);
    reseal(b);
    expectRefused(b, c.what);
  }
  // A name of 128 bytes was never written by us.
  Bytes b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(kBankAt));
  b.push_back(128);
  b.insert(b.end(), 128, 'a');
  b.push_back(0);
  b.insert(b.end(), 4, 0);
  putU32At(b, 12, static_cast<uint32_t>(b.size() - kPluginStateHeaderSize - 4));
  reseal(b);
  expectRefused(b, "name of 128 bytes");
}

TEST(PluginState, SizeFromHeaderOnlyForOurs) {
  const Bytes good = writePluginState(sample());
  EXPECT_EQ(pluginStateSize(good.data(), kPluginStateHeaderSize), good.size());
  EXPECT_EQ(pluginStateSize(good.data(), kPluginStateHeaderSize - 1), 0u);
  Bytes later = good;
  putU32At(later, 8, kPluginStateVersion + 1);
  EXPECT_EQ(pluginStateSize(later.data(), later.size()), 0u);
  Bytes huge = good;
  putU32At(huge, 12, 0x7FFFFFFFu);
  EXPECT_EQ(pluginStateSize(huge.data(), huge.size()), 0u);
  const char foreign[] = "VstW\0\0\0\0\0\0\0\1\0\0\0\0";
  EXPECT_EQ(pluginStateSize(reinterpret_cast<const uint8_t*>(foreign), 16), 0u);
}

// Projects saved with the first release must keep opening.
TEST(PluginState, ReadsAndWritesTheFirstVersionAsItWas) {
  const Bytes& stored = kFirstVersionState;
  const PluginStateData expected = firstVersionStateData();
  PluginStateData read;
  ASSERT_TRUE(readPluginState(stored.data(), stored.size(), read));
  expectSame(read, expected);
  EXPECT_EQ(writePluginState(expected), stored);
}

}  // namespace
