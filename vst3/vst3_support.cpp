#include "vst3_support.h"

#include "plugin_state.h"

namespace wahvst3 {

void toUtf16(const char* text, vst3::char16* out, size_t room) {
  if (!out || room == 0) return;
  size_t n = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
  while (*p) {
    uint32_t cp = 0xFFFD;
    int extra = 0;
    if (*p < 0x80) {
      cp = *p;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1Fu, extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0Fu, extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07u, extra = 3;
    }
    ++p;
    for (int k = 0; k < extra; ++k) {
      if ((*p & 0xC0) != 0x80) {
        cp = 0xFFFD;
        break;
      }
      cp = (cp << 6) | (*p++ & 0x3Fu);
    }
    // Overlong forms (which could spell a zero), surrogates and values beyond Unicode.
    static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    const size_t units = cp > 0xFFFF ? 2 : 1;
    if (n + units >= room) break;
    if (units == 2) {
      cp -= 0x10000;
      out[n++] = static_cast<vst3::char16>(0xD800 + (cp >> 10));
      out[n++] = static_cast<vst3::char16>(0xDC00 + (cp & 0x3FF));
    } else {
      out[n++] = static_cast<vst3::char16>(cp);
    }
  }
  out[n] = 0;
}

bool toAscii(const vst3::char16* text, char* out, size_t room) {
  if (!text || !out || room == 0) return false;
  for (size_t i = 0; i < room; ++i) {
    if (text[i] == 0) {
      out[i] = 0;
      return true;
    }
    if (text[i] >= 0x80) return false;
    out[i] = static_cast<char>(text[i]);
  }
  return false;
}

bool writeAll(vst3::IBStream* stream, const void* data, size_t size) {
  if (!stream || size > 0x7FFFFFFF) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    int32_t written = 0;
    if (stream->write(const_cast<char*>(p), static_cast<int32_t>(size), &written) !=
            vst3::kResultOk ||
        written <= 0 || static_cast<size_t>(written) > size)
      return false;
    p += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool readExactly(vst3::IBStream* stream, void* data, size_t size) {
  if (!stream || size > 0x7FFFFFFF) return false;
  char* p = static_cast<char*>(data);
  while (size > 0) {
    int32_t got = 0;
    if (stream->read(p, static_cast<int32_t>(size), &got) != vst3::kResultOk || got <= 0 ||
        static_cast<size_t>(got) > size)
      return false;
    p += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

std::vector<uint8_t> readPluginStateBytes(vst3::IBStream* stream) {
  std::vector<uint8_t> bytes(kPluginStateHeaderSize);
  if (!readExactly(stream, bytes.data(), bytes.size())) return {};
  const size_t whole = pluginStateSize(bytes.data(), bytes.size());
  if (whole == 0) return {};
  bytes.resize(whole);
  if (!readExactly(stream, bytes.data() + kPluginStateHeaderSize, whole - kPluginStateHeaderSize))
    return {};
  return bytes;
}

vst3::tresult PeerLink::connect(vst3::IConnectionPoint* other) {
  if (!other) return vst3::kInvalidArgument;
  if (peer) return vst3::kResultFalse;
  peer = other;
  peer->addRef();
  return vst3::kResultOk;
}

vst3::tresult PeerLink::disconnect(vst3::IConnectionPoint* other) {
  if (!peer || other != peer) return vst3::kResultFalse;
  drop();
  return vst3::kResultOk;
}

void PeerLink::drop() {
  if (peer) peer->release();
  peer = nullptr;
}

}  // namespace wahvst3
