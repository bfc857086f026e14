#include "plugin_state.h"

#include <cstring>

namespace {

constexpr char kMagic[8] = {'k', 'v', 'W', 'a', 'h', 'w', 'a', 'h'};
// Two settings of 14 four-byte integers, setup, bypass, two name lengths.
constexpr size_t kFixedPayload = 2 * kNumParams * 4 + 4;
constexpr size_t kMaxPayload = kFixedPayload + 2 * kPluginStateMaxName;
constexpr size_t kChecksumSize = 4;

uint32_t crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t getU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

int clampParam(int index, int value) {
  const ParamInfo& p = kParams[index];
  return value < p.minimum ? p.minimum : (value > p.maximum() ? p.maximum() : value);
}

bool inRange(int index, int value) { return clampParam(index, value) == value; }

// Length of the UTF-8 sequence starting at s[i], 0 when it is not a valid, shortest-form
// character of U+0001..U+10FFFF outside the surrogates.
size_t utf8Sequence(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c == 0) return 0;
  if (c < 0x80) return 1;
  size_t n;
  uint32_t cp;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1Fu;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0Fu;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool validName(const std::string& s) {
  if (s.size() > kPluginStateMaxName) return false;
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8Sequence(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The longest prefix of at most kPluginStateMaxName bytes that is valid UTF-8, stopping at the
// first byte that is not.
std::string boundedName(const std::string& s) {
  size_t end = 0;
  while (end < s.size()) {
    const size_t n = utf8Sequence(s, end);
    if (n == 0 || end + n > kPluginStateMaxName) break;
    end += n;
  }
  return s.substr(0, end);
}

void putName(std::vector<uint8_t>& out, const std::string& name) {
  const std::string bounded = boundedName(name);
  out.push_back(static_cast<uint8_t>(bounded.size()));
  out.insert(out.end(), bounded.begin(), bounded.end());
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p(data), left(size) {}
  bool i32(int& v) {
    if (left < 4) return false;
    v = static_cast<int>(static_cast<int32_t>(getU32(p)));
    skip(4);
    return true;
  }
  bool u8(int& v) {
    if (left < 1) return false;
    v = *p;
    skip(1);
    return true;
  }
  bool name(std::string& s) {
    int n = 0;
    if (!u8(n) || static_cast<size_t>(n) > left) return false;
    s.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    skip(static_cast<size_t>(n));
    return validName(s);
  }
  bool done() const { return left == 0; }

 private:
  void skip(size_t n) {
    p += n;
    left -= n;
  }
  const uint8_t* p;
  size_t left;
};

}  // namespace

PluginStateData::PluginStateData() : presetName(kDefaultProgramName) {
  for (int i = 0; i < kNumParams; ++i) {
    params[i] = kParams[i].defaultInt;
    otherSetup[i] = kParams[i].defaultInt;
  }
}

std::vector<uint8_t> writePluginState(const PluginStateData& state) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  putU32(out, kPluginStateVersion);
  putU32(out, 0);  // payload size, filled in below
  for (int i = 0; i < kNumParams; ++i)
    putU32(out, static_cast<uint32_t>(clampParam(i, state.params[i])));
  out.push_back(state.currentSetup == 1 ? 1 : 0);
  for (int i = 0; i < kNumParams; ++i)
    putU32(out, static_cast<uint32_t>(clampParam(i, state.otherSetup[i])));
  out.push_back(state.bypass ? 1 : 0);
  putName(out, state.presetBank);
  putName(out, state.presetName);
  const uint32_t payload = static_cast<uint32_t>(out.size() - kPluginStateHeaderSize);
  for (int k = 0; k < 4; ++k) out[12 + k] = static_cast<uint8_t>(payload >> (8 * k));
  putU32(out, crc32(out.data(), out.size()));
  return out;
}

size_t pluginStateSize(const uint8_t* header, size_t size) {
  if (!header || size < kPluginStateHeaderSize) return 0;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return 0;
  const uint32_t version = getU32(header + 8);
  const uint32_t payload = getU32(header + 12);
  if (version < 1 || version > kPluginStateVersion) return 0;
  if (payload < kFixedPayload || payload > kMaxPayload) return 0;
  return kPluginStateHeaderSize + payload + kChecksumSize;
}

bool readPluginState(const uint8_t* data, size_t size, PluginStateData& out) {
  const size_t whole = pluginStateSize(data, size);
  if (whole == 0 || whole != size) return false;
  if (crc32(data, size - kChecksumSize) != getU32(data + size - kChecksumSize)) return false;

  // Everything goes into a copy first: a refused state changes nothing.
  PluginStateData s;
  Reader r(data + kPluginStateHeaderSize, size - kPluginStateHeaderSize - kChecksumSize);
  for (int i = 0; i < kNumParams; ++i)
    if (!r.i32(s.params[i]) || !inRange(i, s.params[i])) return false;
  int setup = 0;
  if (!r.u8(setup) || setup > 1) return false;
  s.currentSetup = setup;
  for (int i = 0; i < kNumParams; ++i)
    if (!r.i32(s.otherSetup[i]) || !inRange(i, s.otherSetup[i])) return false;
  int bypass = 0;
  if (!r.u8(bypass) || bypass > 1) return false;
  s.bypass = bypass == 1;
  if (!r.name(s.presetBank) || !r.name(s.presetName) || !r.done()) return false;
  out = std::move(s);
  return true;
}
