// The CLAP edition's way into the effect engine. Everything it needs from the engine passes
// through this class, so that the engine's own interface can replace what lies behind it
// without touching the plug-in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugin_state.h"

class WahwahEffect;

class ClapEngine {
 public:
  ClapEngine();  // allocates: main thread only
  ~ClapEngine();
  ClapEngine(const ClapEngine&) = delete;
  ClapEngine& operator=(const ClapEngine&) = delete;

  // Main thread, while inactive: the rate and largest block to come; processing starts at rest.
  void prepare(double sampleRate, uint32_t maxFrames);

  // Audio thread: filter memories and sweep back to where activation leaves them.
  void reset();

  // Any thread; the integer is taken as it is (callers clamp).
  void setParameter(int index, int value);
  int parameter(int index) const;
  void setBypass(bool on);
  bool bypassed() const;

  // Audio thread: `frames` stereo frames; `out` may be `in`. Allocates and locks nothing.
  void process(float* const in[2], float* const out[2], uint32_t frames);

  // Samples until the filter's answer to the last input has fallen by 120 dB, for the current
  // parameters at the prepared rate (0 when bypassed or fully dry).
  uint32_t tailFrames() const;

  // Main thread, active or not: the saved state, and taking one. What is restored reaches the
  // audio thread through the engine's atomics, on its next block.
  void capture(PluginStateData& state) const;
  void restore(const PluginStateData& state);

 private:
  std::unique_ptr<WahwahEffect> effect;
  // The preset's bank and name in full, as the state carries them (main thread).
  std::string presetBank;
  std::string presetName;
};
