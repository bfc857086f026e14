#include "wahwah_controller.h"

#include <cstring>

#include "controller_state.h"
#include "editor_view.h"
#include "effect_instance.h"
#include "peer_messages.h"
#include "plug_view.h"
#include "vst3_parameters.h"

namespace wahvst3 {

using namespace vst3;

WahwahController::WahwahController() {
  for (int32_t i = 0; i < kNumParams; ++i)
    values[i] = normalizedFromInt(static_cast<ParamID>(i), kParams[i].defaultInt);
  values[kBypassId] = 0.0;
}

WahwahController::~WahwahController() { dropEditor(); }

tresult WahwahController::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPluginBaseIid) ||
      sameUid(iid, kIEditControllerIid))
    *obj = static_cast<IEditController*>(this);
  else if (sameUid(iid, kIConnectionPointIid))
    *obj = static_cast<IConnectionPoint*>(this);
  else if (sameUid(iid, kIUnitInfoIid))
    *obj = static_cast<IUnitInfo*>(&programs);
  else {
    *obj = nullptr;
    return kNoInterface;
  }
  addRef();
  return kResultOk;
}

uint32_t WahwahController::release() {
  const uint32_t left = refs.remove();
  if (left == 0) delete this;
  return left;
}

tresult WahwahController::initialize(FUnknown* context) {
  if (initialized) return kResultFalse;
  initialized = true;
  programs.load();
  host.set(context);
  return kResultOk;
}

tresult WahwahController::terminate() {
  if (editorStateUsers == 0) dropEditor();
  setComponentHandler(nullptr);
  peer.drop();
  audio.reset();
  host.set(nullptr);
  initialized = false;
  return kResultOk;
}

PluginStateData WahwahController::savedState() const {
  PluginStateData data = rest;
  for (int32_t i = 0; i < kNumParams; ++i)
    data.params[i] = intFromNormalized(static_cast<ParamID>(i), values[i]);
  data.bypass = intFromNormalized(kBypassId, values[kBypassId]) == 1;
  return data;
}

bool WahwahController::adopt(IBStream* stream) {
  const std::vector<uint8_t> bytes = readPluginStateBytes(stream);
  PluginStateData data;
  if (bytes.empty() || !readPluginState(bytes.data(), bytes.size(), data)) return false;
  for (int32_t i = 0; i < kNumParams; ++i)
    values[i] = normalizedFromInt(static_cast<ParamID>(i), data.params[i]);
  values[kBypassId] = data.bypass ? 1.0 : 0.0;
  rest = std::move(data);
  if (editorState) editorState->restoreState(rest);
  markEditorPreset();
  programs.follow(rest.presetBank, rest.presetName);
  return true;
}

tresult WahwahController::setComponentState(IBStream* state) {
  if (!state) return kInvalidArgument;
  return adopt(state) ? kResultOk : kResultFalse;
}

tresult WahwahController::setState(IBStream* state) {
  if (!state) return kInvalidArgument;
  if (!adopt(state)) return kResultFalse;
  // The processor's own copy of the setups may be older than ours (the editor may have changed
  // them after the processor's state was last taken).
  sendState(peer.get(), host.get(), rest);
  return kResultOk;
}

tresult WahwahController::getState(IBStream* state) {
  if (!state) return kInvalidArgument;
  takeEditorSetups();
  takeEditorPreset();
  const std::vector<uint8_t> bytes = writePluginState(savedState());
  return writeAll(state, bytes.data(), bytes.size()) ? kResultOk : kResultFalse;
}

tresult WahwahController::getParameterInfo(int32_t paramIndex, ParameterInfo& info) {
  if (paramIndex == static_cast<int32_t>(kProgramId)) {
    programs.describe(info);
    return kResultOk;
  }
  return describeParameter(paramIndex, info) ? kResultOk : kInvalidArgument;
}

tresult WahwahController::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                String128 string) {
  if (id == kProgramId)
    return programs.text(valueNormalized, string) ? kResultOk : kInvalidArgument;
  return paramText(id, valueNormalized, string) ? kResultOk : kInvalidArgument;
}

tresult WahwahController::getParamValueByString(ParamID id, TChar* string,
                                                ParamValue& valueNormalized) {
  if (id == kProgramId)
    return programs.fromText(string, valueNormalized) ? kResultOk : kResultFalse;
  return paramFromText(id, string, valueNormalized) ? kResultOk : kInvalidArgument;
}

ParamValue WahwahController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  if (id == kProgramId) return programs.indexOf(valueNormalized);
  return intFromNormalized(id, valueNormalized);
}

ParamValue WahwahController::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  if (!(plainValue == plainValue)) return 0.0;  // NaN
  if (id == kProgramId) return programs.valueOf(plainValue);
  const double bounded = plainValue < -1e9 ? -1e9 : (plainValue > 1e9 ? 1e9 : plainValue);
  const double nearest = bounded < 0 ? -static_cast<double>(static_cast<long long>(-bounded + 0.5))
                                     : static_cast<double>(static_cast<long long>(bounded + 0.5));
  return normalizedFromInt(id, static_cast<int>(nearest));
}

ParamValue WahwahController::getParamNormalized(ParamID id) {
  if (id == kProgramId) return programs.value();
  return isParamId(id) ? values[id] : 0.0;
}

tresult WahwahController::setParamNormalized(ParamID id, ParamValue value) {
  if (id == kProgramId) {
    if (const Program* chosen = programs.choose(value)) applyProgram(*chosen);
    return kResultOk;
  }
  if (!isParamId(id)) return kInvalidArgument;
  values[id] = value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;
  if (editorState) {
    if (id == kBypassId)
      editorState->showHostBypass(intFromNormalized(id, values[id]) == 1);
    else
      editorState->showHostValue(static_cast<int>(id), intFromNormalized(id, values[id]));
  }
  return kResultOk;
}

tresult WahwahController::setComponentHandler(IComponentHandler* handler) {
  if (handler == componentHandler) return kResultOk;
  edits.setHandler(handler);
  if (handler) handler->addRef();
  if (componentHandler) componentHandler->release();
  componentHandler = handler;
  return kResultOk;
}

void WahwahController::applyProgram(const Program& program) {
  rest.presetBank = program.bank;
  rest.presetName = program.name;
  if (editorState) {
    applyEditorPreset(program);
    return;
  }
  // As the presets menu sets them: each value an edit the host records and hands to the
  // processor, the fourteen in one group. Asking the host instead to read every value again,
  // from inside its own setting of the program, is what some hosts cannot take (Ardour 7 locks
  // up there).
  edits.beginGroup();
  for (int32_t i = 0; i < kNumParams; ++i) editFromUser(static_cast<ParamID>(i), program.ints[i]);
  edits.endGroup();
}

IPlugView* WahwahController::createView(FIDString name) {
  if (!name || std::strcmp(name, kEditorViewName) != 0) return nullptr;
  return makePlugView(*this);
}

tresult WahwahController::connect(IConnectionPoint* other) {
  const tresult result = peer.connect(other);
  // The processor offers its effect when it is connected; a host that connects the processor
  // first (through a proxy that passes nothing on before both ends are connected) has it asked
  // for again.
  if (result == kResultOk && !audio) sendSignal(other, host.get(), kMsgAudioWanted);
  return result;
}

tresult WahwahController::disconnect(IConnectionPoint* other) {
  const tresult result = peer.disconnect(other);
  if (result == kResultOk) audio.reset();
  return result;
}

tresult WahwahController::notify(IMessage* message) {
  if (!message) return kInvalidArgument;
  // Only what the editor changed since we last told: a state the host gave the processor alone
  // stays as it is.
  if (isMessage(message, kMsgSetupsWanted)) {
    editorChangedSetups();
    return kResultOk;
  }
  if (!isMessage(message, kMsgAudioOffer)) return kResultFalse;
  audio = acceptAudio(message);
  return audio ? kResultOk : kResultFalse;
}

}  // namespace wahvst3
