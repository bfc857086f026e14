// Small pieces every class of the module uses: reference counting, UTF-16 texts, whole reads
// and writes of a host's stream.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vst3_api.h"

namespace wahvst3 {

// UTF-8 (our texts) into a zero-terminated UTF-16 buffer of `room` units; what does not fit is
// left out, never half a surrogate pair. Bytes that are not UTF-8 become U+FFFD.
void toUtf16(const char* text, vst3::char16* out, size_t room);

// A host's UTF-16 text as ASCII for parsing: false when it holds anything else or is longer than
// `room` - 1.
bool toAscii(const vst3::char16* text, char* out, size_t room);

// The whole buffer into the stream; false if the stream takes less.
bool writeAll(vst3::IBStream* stream, const void* data, size_t size);
// Exactly `size` bytes from the stream; false if it has fewer.
bool readExactly(vst3::IBStream* stream, void* data, size_t size);
// One saved state (the header, then as many bytes as it announces); empty when the stream holds
// no state of ours.
std::vector<uint8_t> readPluginStateBytes(vst3::IBStream* stream);

// The reference count of one object; the object deletes itself when release() reaches 0.
class RefCount {
 public:
  uint32_t add() { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t remove() { return count.fetch_sub(1, std::memory_order_acq_rel) - 1; }

 private:
  std::atomic<uint32_t> count{1};
};

// The other side of a processor-controller connection, held with a reference while connected.
class PeerLink {
 public:
  ~PeerLink() { drop(); }
  vst3::tresult connect(vst3::IConnectionPoint* other);
  vst3::tresult disconnect(vst3::IConnectionPoint* other);
  void drop();
  vst3::IConnectionPoint* get() const { return peer; }

 private:
  vst3::IConnectionPoint* peer = nullptr;
};

// The host's context object handed to initialize, held until terminate.
class HostContext {
 public:
  ~HostContext() { set(nullptr); }
  void set(vst3::FUnknown* context) {
    if (context) context->addRef();
    if (held) held->release();
    held = context;
  }
  vst3::FUnknown* get() const { return held; }

 private:
  vst3::FUnknown* held = nullptr;
};

}  // namespace wahvst3
