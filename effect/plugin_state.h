// The plug-in's saved state in a format of our own, shared by the editions whose hosts store an
// opaque block of bytes with a project (VST 3 component and controller state, CLAP state).
//
// Layout, little-endian: the 8 bytes "kvWahwah", a 32-bit version, the 32-bit size of the payload,
// the payload, and a CRC-32 of everything before it. Version 1's payload: the 14 integers of the
// setup in use, the setup in use (0 = A, 1 = B), the other setup's 14 integers, bypass (0 or 1),
// and the current preset's bank and name, each as a byte count and that many UTF-8 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "parameters.h"

struct PluginStateData {
  int params[kNumParams];
  int currentSetup = 0;
  int otherSetup[kNumParams];
  bool bypass = false;
  std::string presetBank;
  std::string presetName;

  PluginStateData();  // the default program in both setups, no bank, the default program name
};

inline constexpr uint32_t kPluginStateVersion = 1;
// Bytes of a bank or preset name, as the preset library keeps them (room of 128 with the zero).
inline constexpr size_t kPluginStateMaxName = 127;
// Magic, version and payload size: what a reader needs before it knows the whole size.
inline constexpr size_t kPluginStateHeaderSize = 16;

// The state's bytes. Integers outside their ranges are written clamped, names cut to
// kPluginStateMaxName bytes (at a character boundary), so whatever is written reads back.
std::vector<uint8_t> writePluginState(const PluginStateData& state);

// The whole size of the state whose first kPluginStateHeaderSize bytes are `header`; 0 when they
// are not the header of a state this version can read (foreign data, a later version, a size no
// state of ours has).
size_t pluginStateSize(const uint8_t* header, size_t size);

// Reads a state of exactly `size` bytes. False, with `out` untouched, for anything that is not a
// whole, undamaged state of a version we know: foreign bytes, a later version, a wrong checksum,
// a short or long block, integers outside their ranges, a setup or bypass other than 0 or 1, or
// names that are too long or not UTF-8.
bool readPluginState(const uint8_t* data, size_t size, PluginStateData& out);
