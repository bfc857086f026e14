#include "clap_stream.h"

#include "plugin_state.h"

bool clapWriteAll(const clap_ostream* stream, const uint8_t* data, size_t size) {
  if (!stream || !stream->write) return false;
  while (size > 0) {
    // 0 would be asked again for ever: a stream that takes nothing has failed.
    const int64_t n = stream->write(stream, data, size);
    if (n <= 0 || static_cast<uint64_t>(n) > size) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool clapReadExactly(const clap_istream* stream, uint8_t* data, size_t size) {
  if (!stream || !stream->read) return false;
  while (size > 0) {
    const int64_t n = stream->read(stream, data, size);  // 0: the end, -1: an error
    if (n <= 0 || static_cast<uint64_t>(n) > size) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::vector<uint8_t> clapReadPluginState(const clap_istream* stream) {
  std::vector<uint8_t> bytes(kPluginStateHeaderSize);
  if (!clapReadExactly(stream, bytes.data(), bytes.size())) return {};
  const size_t whole = pluginStateSize(bytes.data(), bytes.size());
  if (whole == 0) return {};
  bytes.resize(whole);
  if (!clapReadExactly(stream, bytes.data() + kPluginStateHeaderSize,
                       whole - kPluginStateHeaderSize))
    return {};
  return bytes;
}
