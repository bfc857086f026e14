// The one place where the VST 3 edition reaches the effect. Until the engine is a value of its
// own, this drives the VST 2 effect object (without a host callback and without an editor)
// through the same operations a VST 2 host uses, which keeps the audio of both editions the same
// bits; swapping this file for the engine is all the edition needs when that lands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugin_state.h"

class WahwahEffect;

namespace wahvst3 {

class EngineAdapter {
 public:
  EngineAdapter();
  ~EngineAdapter();
  EngineAdapter(const EngineAdapter&) = delete;
  EngineAdapter& operator=(const EngineAdapter&) = delete;

  // Set-up (user-interface thread, while not processing).
  void setSampleRate(double rate);
  void setMaxBlockSize(int32_t frames);
  // Filters, sweep and meters back to rest, as after a VST 2 host's suspend.
  void reset();

  // Any thread, including the audio thread: lock- and allocation-free.
  void setNormalized(int index, float value);  // a host value, mapped as in the VST 2 edition
  void setBypass(bool on);
  bool bypass() const;
  int paramInt(int index) const;
  // Works `frames` samples of two channels; in and out may be the same buffers.
  void process(float* const* inputs, float* const* outputs, int32_t frames);

  // The tail of the band-pass at its longest ringing, in samples at the current rate.
  uint32_t tailSamples() const;

  // State (user-interface thread).
  void capture(PluginStateData& state) const;
  void restore(const PluginStateData& state);
  // What the parameters do not carry (the other setup, the setup in use, the preset), as the
  // controller's editor changed it.
  void adoptSetups(const PluginStateData& state);

  // The effect, shared with the controller for the editor's meters.
  const std::shared_ptr<WahwahEffect>& shared() const { return effect; }

 private:
  std::shared_ptr<WahwahEffect> effect;
  std::string presetBank;
  std::string presetName;
};

}  // namespace wahvst3
