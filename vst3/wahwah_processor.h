// The audio side of the VST 3 edition: the component with one stereo input and one stereo
// output bus, 32-bit samples, no latency, and parameter changes applied at their samples.
#pragma once

#include <memory>

#include "effect_instance.h"
#include "vst3_api.h"
#include "vst3_ids.h"
#include "vst3_support.h"

namespace wahvst3 {

class WahwahProcessor final : public vst3::IComponent,
                              public vst3::IAudioProcessor,
                              public vst3::IProcessContextRequirements,
                              public vst3::IConnectionPoint {
 public:
  // One reference, the creator's.
  WahwahProcessor();

  // FUnknown (any thread).
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  uint32_t VST3_CALL addRef() override { return refs.add(); }
  uint32_t VST3_CALL release() override;

  // IPluginBase and IComponent (user-interface thread).
  vst3::tresult VST3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult VST3_CALL terminate() override;
  vst3::tresult VST3_CALL getControllerClassId(vst3::TUID classId) override;
  vst3::tresult VST3_CALL setIoMode(vst3::IoMode mode) override;
  int32_t VST3_CALL getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  vst3::tresult VST3_CALL getBusInfo(vst3::MediaType type, vst3::BusDirection dir, int32_t index,
                                     vst3::BusInfo& bus) override;
  vst3::tresult VST3_CALL getRoutingInfo(vst3::RoutingInfo& inInfo,
                                         vst3::RoutingInfo& outInfo) override;
  vst3::tresult VST3_CALL activateBus(vst3::MediaType type, vst3::BusDirection dir, int32_t index,
                                      vst3::TBool state) override;
  vst3::tresult VST3_CALL setActive(vst3::TBool state) override;
  vst3::tresult VST3_CALL setState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL getState(vst3::IBStream* state) override;

  // IAudioProcessor: set-up on the user-interface thread, process on the audio thread.
  vst3::tresult VST3_CALL setBusArrangements(vst3::SpeakerArrangement* inputs, int32_t numIns,
                                             vst3::SpeakerArrangement* outputs,
                                             int32_t numOuts) override;
  vst3::tresult VST3_CALL getBusArrangement(vst3::BusDirection dir, int32_t index,
                                            vst3::SpeakerArrangement& arr) override;
  vst3::tresult VST3_CALL canProcessSampleSize(int32_t symbolicSampleSize) override;
  uint32_t VST3_CALL getLatencySamples() override { return 0; }
  vst3::tresult VST3_CALL setupProcessing(vst3::ProcessSetup& setup) override;
  vst3::tresult VST3_CALL setProcessing(vst3::TBool state) override;
  vst3::tresult VST3_CALL process(vst3::ProcessData& data) override;
  uint32_t VST3_CALL getTailSamples() override { return engine.longestTailFrames(); }

  // IProcessContextRequirements: the effect keeps its own tempo and reads no transport.
  uint32_t VST3_CALL getProcessContextRequirements() override { return 0; }

  // IConnectionPoint (user-interface thread).
  vst3::tresult VST3_CALL connect(vst3::IConnectionPoint* other) override;
  vst3::tresult VST3_CALL disconnect(vst3::IConnectionPoint* other) override;
  vst3::tresult VST3_CALL notify(vst3::IMessage* message) override;

 private:
  ~WahwahProcessor();
  void applyChange(vst3::ParamID id, vst3::ParamValue value);

  RefCount refs;
  // Shared with the controller of this instance, whose editor shows its meters.
  std::shared_ptr<EffectInstance> shared = std::make_shared<EffectInstance>();
  EffectInstance& engine = *shared;
  PeerLink peer;
  HostContext host;
  bool initialized = false;
  bool active = false;
};

}  // namespace wahvst3
