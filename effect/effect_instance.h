// One instance of the effect as the bindings that answer their hosts themselves (VST 3, CLAP)
// run it: the engine, the state the editor shares with it, and the preset's bank and name that
// a saved state carries. Sample-accurate splitting of blocks at parameter changes stays with
// each binding; what reaches the engine here is what a VST 2 host's calls would bring, so every
// edition sounds the same to the bit.
#pragma once

#include <cstdint>
#include <string>

#include "effect_state.h"
#include "plugin_state.h"
#include "wah_engine.h"

class EffectInstance : public EffectState {
 public:
  EffectInstance();  // main thread: allocates
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  // Set-up, while not processing: the rate and largest block to come; processing starts at
  // rest, its derived values made for the new rate.
  void prepare(double sampleRate, int32_t maxFrames);
  // Audio thread, or while not processing: filters, sweep and meters back to rest.
  void reset() { engine_.reset(); }

  // Any thread: a host's normalized value, mapped to the integer as in the VST 2 edition.
  void setNormalized(int index, float value);

  // Audio thread: `frames` stereo frames; `out` may be `in`. Allocates and locks nothing.
  void process(const float* const* in, float* const* out, int32_t frames) {
    engine_.process(in, out, frames);
  }

  // Samples until the filter's answer to the last input has fallen by 120 dB, for the current
  // parameters at the prepared rate (0 when bypassed or fully dry).
  uint32_t tailFrames() const;
  // The same for the longest ringing any parameters give (highest Q at the lowest centre), for
  // hosts that ask once.
  uint32_t longestTailFrames() const;

  // Main thread: the saved state with the preset's bank and name, and taking one. What is
  // restored reaches the audio thread on its next block.
  void capture(PluginStateData& state) const;
  void restore(const PluginStateData& state);

  WahEngine& wahEngine() { return engine_; }
  const WahEngine& wahEngine() const { return engine_; }

 private:
  WahEngine engine_;  // made after the state's base, which only keeps the reference
  std::string presetBank;
  std::string presetName;
};
