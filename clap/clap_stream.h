// The host's state streams. A host may move fewer bytes per call than asked, so every transfer
// loops; a stream that stops moving bytes, moves more than asked or reports an error fails the
// whole transfer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "clap_api.h"

// All `size` bytes into the stream.
bool clapWriteAll(const clap_ostream* stream, const uint8_t* data, size_t size);

// Exactly `size` bytes from the stream; false when it ends first.
bool clapReadExactly(const clap_istream* stream, uint8_t* data, size_t size);

// One saved state of ours, read no further than its own end (the header says how long it is);
// empty when the stream fails, ends early or does not begin with a state this version reads.
std::vector<uint8_t> clapReadPluginState(const clap_istream* stream);
