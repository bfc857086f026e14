// The edit controller of the VST 3 edition: the parameters as the host shows them, their texts,
// and the state that mirrors the processor's.
#pragma once

#include <memory>

#include "plugin_state.h"
#include "vst3_api.h"
#include "vst3_ids.h"
#include "vst3_support.h"

class WahwahEffect;

namespace wahvst3 {

// Every method runs on the host's user-interface thread.
class WahwahController final : public vst3::IEditController, public vst3::IConnectionPoint {
 public:
  WahwahController();  // one reference, the creator's

  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  uint32_t VST3_CALL addRef() override { return refs.add(); }
  uint32_t VST3_CALL release() override;

  vst3::tresult VST3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult VST3_CALL terminate() override;

  vst3::tresult VST3_CALL setComponentState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL setState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL getState(vst3::IBStream* state) override;
  int32_t VST3_CALL getParameterCount() override { return kParamCount; }
  vst3::tresult VST3_CALL getParameterInfo(int32_t paramIndex, vst3::ParameterInfo& info) override;
  vst3::tresult VST3_CALL getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                vst3::String128 string) override;
  vst3::tresult VST3_CALL getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                vst3::ParamValue& valueNormalized) override;
  vst3::ParamValue VST3_CALL normalizedParamToPlain(vst3::ParamID id,
                                                    vst3::ParamValue valueNormalized) override;
  vst3::ParamValue VST3_CALL plainParamToNormalized(vst3::ParamID id,
                                                    vst3::ParamValue plainValue) override;
  vst3::ParamValue VST3_CALL getParamNormalized(vst3::ParamID id) override;
  vst3::tresult VST3_CALL setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult VST3_CALL setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::IPlugView* VST3_CALL createView(vst3::FIDString name) override;

  vst3::tresult VST3_CALL connect(vst3::IConnectionPoint* other) override;
  vst3::tresult VST3_CALL disconnect(vst3::IConnectionPoint* other) override;
  vst3::tresult VST3_CALL notify(vst3::IMessage* message) override;

 private:
  ~WahwahController();
  // Takes a state read from a stream; false, changing nothing, when it is not a state of ours.
  bool adopt(vst3::IBStream* stream);

  RefCount refs;
  vst3::ParamValue values[kParamCount];
  // What the parameters do not carry: the other setup, which one is in use, the preset.
  PluginStateData rest;
  vst3::IComponentHandler* componentHandler = nullptr;
  PeerLink peer;
  HostContext host;
  // The processor's effect, where the host connected us to it in this process: the meters.
  std::shared_ptr<WahwahEffect> audio;
  bool initialized = false;
};

}  // namespace wahvst3
