// Arbitrary bytes as a saved plug-in state: the reader refuses them or takes them whole, and what
// it takes is written back byte for byte (the format has one spelling of each state). Built with
// libFuzzer under ASan and UBSan by scripts/fuzz-plugin-state.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugin_state.h"

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

void checkOne(const uint8_t* data, size_t size) {
  PluginStateData state;
  const std::vector<uint8_t> before = writePluginState(state);
  if (!readPluginState(data, size, state)) {
    // Refused: nothing changed.
    if (writePluginState(state) != before) {
      std::fprintf(stderr, "a refused state changed the target\n");
      std::abort();
    }
    return;
  }
  const std::vector<uint8_t> again = writePluginState(state);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) {
    std::fprintf(stderr, "an accepted state does not write back as it was read\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkOne(data, size);
  // The same bytes with a checksum that fits them, so that the field checks are reached too.
  if (size >= 4) {
    std::vector<uint8_t> sealed(data, data + size);
    const uint32_t crc = crc32(sealed.data(), size - 4);
    for (int k = 0; k < 4; ++k) sealed[size - 4 + k] = static_cast<uint8_t>(crc >> (8 * k));
    checkOne(sealed.data(), size);
  }
  return 0;
}
