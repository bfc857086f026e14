// What the processor and the controller of one instance tell each other through the host's
// connection: the controller's setups for the processor's saved state (sent when the
// editor changed them, and asked for by the processor before it gives its state), and the audio
// side's effect for the editor's meters.
//
// Meters change every block on the audio thread, and messages may only be sent from the
// user-interface thread, so the meters do not travel as messages. Both objects live in one
// module in one process (hosts that keep them apart still pass our messages, but then the
// offer below is refused and the meters rest): the processor offers its effect once, by address,
// and the controller shares it from then on. The address is read only by a controller of this
// module in this process, and only while the offering processor is connected.
#pragma once

#include <memory>

#include "plugin_state.h"
#include "vst3_api.h"

class EffectInstance;

namespace wahvst3 {

inline constexpr const char* kMsgAudioOffer = "kvWahwah.audio";
inline constexpr const char* kMsgAudioWanted = "kvWahwah.audio?";
inline constexpr const char* kMsgSetups = "kvWahwah.setups";
inline constexpr const char* kMsgSetupsWanted = "kvWahwah.setups?";

// A message made by the host (as the interface asks) or, from a host that makes none, by us.
// Null only when memory runs out.
vst3::IMessage* makeMessage(vst3::FUnknown* hostContext, const char* id);

// Sends a message of no content, or of a saved state (the setups travel in one).
void sendSignal(vst3::IConnectionPoint* peer, vst3::FUnknown* hostContext, const char* id);
void sendState(vst3::IConnectionPoint* peer, vst3::FUnknown* hostContext,
               const PluginStateData& state);
// The state a message of sendState carries; false for any other message or a damaged state.
bool receiveState(vst3::IMessage* message, PluginStateData& state);

// The offer of the processor's effect, and the effect an offer carries (null for anything that
// is not an offer made in this module and process).
void offerAudio(vst3::IConnectionPoint* peer, vst3::FUnknown* hostContext,
                const std::shared_ptr<EffectInstance>& effect);
std::shared_ptr<EffectInstance> acceptAudio(vst3::IMessage* message);

bool isMessage(vst3::IMessage* message, const char* id);

}  // namespace wahvst3
