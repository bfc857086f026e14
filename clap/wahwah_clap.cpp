// The plug-in instance: its life cycle, the process call and the extensions. Each C callback
// fetches the instance from plugin_data and forwards to a member; a null plug-in or one of
// another kind gets the interface's answer for failure.
//
// Threads, as the interface assigns them: init, activate, deactivate, destroy, get_extension and
// the parameter descriptions on the main thread; start_processing, stop_processing, reset and
// process on the audio thread; flush on the audio thread while active, else on the main thread;
// state save and load on the main thread, active or not.
// Where the host offers its thread check, a call on the wrong thread is refused.
//
// The editor's changes travel the other way: recorded on the main thread, handed to the host as
// gesture and value events by the next process, or by a flush the plug-in asks for while it is
// not processing.
#include "wahwah_clap.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "clap_gui.h"
#include "clap_params.h"
#include "clap_stream.h"
#include "editor_changes.h"
#include "editor_view.h"
#include "effect_instance.h"
#include "parameters.h"
#include "plugin_state.h"

#ifndef KV_WAHWAH_VERSION
#error "the build gives the product version"
#endif

namespace {

const char* const kFeatures[] = {"audio-effect", "filter", "stereo", nullptr};

class WahwahClap;

// The effect as this edition runs it. The editor's edits (main thread) are stored as in every
// edition, and recorded for the host: each as one gesture of begin, values and end. An edit that
// leaves its parameter as it was (a box's zero step when it loses the focus, Reset of a value
// already at its default) is no change for the host to record, and it hears nothing of it.
class ClapEffect final : public EffectInstance {
 public:
  explicit ClapEffect(WahwahClap& owner) : plugin(owner) {
    // Both setups are in the saved state, and each opening of the gui makes a new editor: the
    // setup not in use is kept as restored or left, not taken afresh from the one in use.
    otherSetupSaved = true;
  }

  void beginEdit(int index) override;
  void setParameterIntAutomated(int index, int value) override;
  void endEdit(int index) override;
  void setBypassFromUser(bool on) override;
  // A host's bypass, or a loaded one: the editor's button follows at its next refresh.
  void setBypass(bool on) override {
    EffectInstance::setBypass(on);
    postUpdate();
  }
  // Undo and the setup switches change the whole set at once: the host hears of each parameter
  // as a gesture of its own, as with Reset.
  void parametersReplaced() override;

 private:
  WahwahClap& plugin;
  // The edit in progress: its parameter's value when it began, and whether the host has heard
  // of it yet.
  int editStart = 0;
  bool editTold = false;
};

class WahwahClap {
 public:
  explicit WahwahClap(const clap_host* h) : host(h) {
    plugin.desc = &kWahwahClapDescriptor;
    plugin.plugin_data = this;
    plugin.init = [](const clap_plugin* p) CLAP_CALL { return self(p) && self(p)->init(); };
    plugin.destroy = [](const clap_plugin* p) CLAP_CALL { delete self(p); };
    plugin.activate =
        [](const clap_plugin* p, double rate, uint32_t minFrames, uint32_t maxFrames)
            CLAP_CALL { return self(p) && self(p)->activate(rate, minFrames, maxFrames); };
    plugin.deactivate = [](const clap_plugin* p) CLAP_CALL {
      if (self(p)) self(p)->deactivate();
    };
    plugin.start_processing = [](const clap_plugin* p)
                                  CLAP_CALL { return self(p) && self(p)->startProcessing(); };
    plugin.stop_processing = [](const clap_plugin* p) CLAP_CALL {
      if (self(p)) self(p)->stopProcessing();
    };
    plugin.reset = [](const clap_plugin* p) CLAP_CALL {
      if (self(p)) self(p)->reset();
    };
    plugin.process = [](const clap_plugin* p, const clap_process* pr)
                         CLAP_CALL { return self(p) ? self(p)->process(pr) : CLAP_PROCESS_ERROR; };
    plugin.get_extension = [](const clap_plugin* p, const char* id)
                               CLAP_CALL { return self(p) ? self(p)->extension(id) : nullptr; };
    plugin.on_main_thread = [](const clap_plugin* p) CLAP_CALL {
      if (self(p)) self(p)->onMainThreadCallback();
    };
  }

  ~WahwahClap() {
    // A host that destroys the plug-in with its gui still up gets the window closed first: the
    // editor works on the engine below. The host is not asked to flush an instance it is ending.
    destroying = true;
    editorWindow.reset();
  }

  const clap_plugin* clapPlugin() const { return &plugin; }

  static WahwahClap* self(const clap_plugin* p) {
    return p && p->desc == &kWahwahClapDescriptor ? static_cast<WahwahClap*>(p->plugin_data)
                                                  : nullptr;
  }

  // --- Life cycle ---

  bool init() {
    if (initialized) return false;
    // Host extensions may be asked for from init on, not before.
    if (host->get_extension) {
      threadCheck = static_cast<const clap_host_thread_check*>(
          host->get_extension(host, kClapExtThreadCheck));
      if (threadCheck && (!threadCheck->is_main_thread || !threadCheck->is_audio_thread))
        threadCheck = nullptr;
      hostTail = static_cast<const clap_host_tail*>(host->get_extension(host, kClapExtTail));
      if (hostTail && !hostTail->changed) hostTail = nullptr;
      hostParams = static_cast<const clap_host_params*>(host->get_extension(host, kClapExtParams));
      if (hostParams && (!hostParams->rescan || !hostParams->request_flush)) hostParams = nullptr;
    }
    initialized = true;
    return true;
  }

  bool activate(double rate, uint32_t minFrames, uint32_t maxFrames) {
    if (!initialized || isActive() || !onMainThread()) return false;
    if (!(rate >= 1.0 && rate <= 1.0e7) || maxFrames == 0 || minFrames > maxFrames) return false;
    engine.prepare(rate, static_cast<int32_t>(maxFrames > INT32_MAX ? INT32_MAX : maxFrames));
    reportedTail = engine.tailFrames();
    tailMayChange = false;
    stateLoaded.store(false, std::memory_order_relaxed);
    active.store(true, std::memory_order_release);
    return true;
  }

  void deactivate() {
    if (!isActive() || processing.load(std::memory_order_acquire) || !onMainThread()) return;
    active.store(false, std::memory_order_release);
  }

  bool startProcessing() {
    if (!isActive() || !onAudioThread()) return false;
    if (processing.load(std::memory_order_relaxed)) return false;
    processing.store(true, std::memory_order_release);
    return true;
  }

  void stopProcessing() {
    if (!isActive() || !onAudioThread()) return;
    processing.store(false, std::memory_order_seq_cst);
    // A change the editor made after the last block, while processing still seemed to run,
    // asked for no flush: the main thread asks now. Ordered against the editor's check.
    if (editorChanges.pending() && host->request_callback) host->request_callback(host);
  }

  void reset() {
    if (isActive() && onAudioThread()) engine.reset();
  }

  // --- Processing ---

  clap_process_status process(const clap_process* pr) {
    if (!pr || !isActive() || !processing.load(std::memory_order_acquire) || !onAudioThread())
      return CLAP_PROCESS_ERROR;
    handOnEditorChanges(pr->out_events);
    // The host's frame count is trusted only as far as the engine can count.
    const uint32_t frames = pr->frames_count > INT32_MAX ? INT32_MAX : pr->frames_count;
    float* in[2] = {nullptr, nullptr};
    float* out[2] = {nullptr, nullptr};
    const bool haveAudio = stereoChannels(pr->audio_inputs, pr->audio_inputs_count, in) &&
                           stereoChannels(pr->audio_outputs, pr->audio_outputs_count, out);
    if (!haveAudio && frames > 0) {
      applyEvents(pr->in_events);
      return CLAP_PROCESS_ERROR;
    }

    // The block is worked in pieces between the parameter changes, each change at its sample.
    // Changes arrive sorted by time; one that comes too early (out of order) or past the end is
    // applied where the block has got to, or at its end.
    uint32_t done = 0;
    const uint32_t count = eventCount(pr->in_events);
    for (uint32_t i = 0; i < count; ++i) {
      const clap_event_header* event = pr->in_events->get(pr->in_events, i);
      if (!isParamValue(event)) continue;
      const uint32_t at = event->time < frames ? event->time : frames;
      if (at > done) {
        runPiece(in, out, done, at);
        done = at;
      }
      applyParamValue(*reinterpret_cast<const clap_event_param_value*>(event));
    }
    if (frames > done) runPiece(in, out, done, frames);
    if (haveAudio) pr->audio_outputs[0].constant_mask = 0;
    reportTail();
    return CLAP_PROCESS_CONTINUE;
  }

  // --- Extensions ---

  const void* extension(const char* id) {
    if (!id) return nullptr;
    if (std::strcmp(id, kClapExtAudioPorts) == 0) return &kAudioPorts;
    if (std::strcmp(id, kClapExtParams) == 0) return &kParams;
    if (std::strcmp(id, kClapExtLatency) == 0) return &kLatency;
    if (std::strcmp(id, kClapExtTail) == 0) return &kTail;
    if (std::strcmp(id, kClapExtRender) == 0) return &kRender;
    if (std::strcmp(id, kClapExtState) == 0) return &kState;
    if (std::strcmp(id, kClapExtGui) == 0 && clapHasEditor()) return &kGui;
    return nullptr;
  }

  static bool portInfo(uint32_t index, bool isInput, clap_audio_port_info* info) {
    if (index != 0 || !info) return false;
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Main In" : "Main Out");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = kClapPortStereo;
    info->in_place_pair = 0;  // the output of the same id may share the input's buffers
    return true;
  }

  bool paramValue(clap_id id, double* value) const {
    if (!value || !isClapParamId(id)) return false;
    *value =
        id == kClapBypassId ? (engine.isBypassed() ? 1.0 : 0.0) : engine.getParameterInt(int(id));
    return true;
  }

  // The host calls flush instead of process: on the audio thread while active, on the main
  // thread otherwise.
  void flush(const clap_input_events* in, const clap_output_events* out) {
    if (isActive() ? !onAudioThread() : !onMainThread()) return;
    handOnEditorChanges(out);
    applyEvents(in);
    if (isActive()) reportTail();
  }

  // --- The editor's changes (main thread) ---

  void editorBeginGesture(clap_id id) {
    editorChanges.beginGesture(id);
    askForFlush();
  }
  void editorChangeValue(clap_id id, double value) {
    editorChanges.changeValue(id, value);
    askForFlush();
  }
  void editorEndGesture(clap_id id) {
    editorChanges.endGesture(id);
    askForFlush();
  }

  void onMainThreadCallback() {
    if (onMainThread()) askForFlush();
  }

  // --- Gui (main thread) ---

  static bool guiApiSupported(const char* api, bool floating) {
    return clapHasEditor() && api && std::strcmp(api, kClapWindowApiWin32) == 0 && !floating;
  }

  bool guiCreate(const char* api, bool floating) {
    if (!onMainThread() || editorWindow || !guiApiSupported(api, floating)) return false;
    editorWindow = createClapEditorWindow(engine);
    guiParented = false;
    guiVisible = false;
    return editorWindow != nullptr;
  }

  void guiDestroy() {
    if (!onMainThread() || !editorWindow) return;
    // The editor ends whatever edit the user left open.
    editorWindow.reset();
  }

  bool guiGetSize(uint32_t* width, uint32_t* height) const {
    if (!onMainThread() || !editorWindow || !width || !height) return false;
    *width = EditorView::kWidth;
    *height = EditorView::kHeight;
    return true;
  }

  // The skin is a bitmap of one size: every size the host proposes adjusts to it.
  bool guiAdjustSize(uint32_t* width, uint32_t* height) const { return guiGetSize(width, height); }

  bool guiSetSize(uint32_t width, uint32_t height) const {
    return onMainThread() && editorWindow && width == uint32_t{EditorView::kWidth} &&
           height == uint32_t{EditorView::kHeight};
  }

  bool guiResizeHints(clap_gui_resize_hints* hints) const {
    if (!onMainThread() || !editorWindow || !hints) return false;
    *hints = {false, false, false, 0, 0};
    return true;
  }

  bool guiSetParent(const clap_window* window) {
    if (!onMainThread() || !editorWindow || !window || !window->api ||
        std::strcmp(window->api, kClapWindowApiWin32) != 0 || !window->win32)
      return false;
    // A second parent moves the editor: it is made afresh in the new window.
    if (guiParented) editorWindow->close();
    guiParented = editorWindow->open(window->win32);
    if (guiParented && guiVisible) editorWindow->setVisible(true);
    return guiParented;
  }

  bool guiSetVisible(bool visible) {
    if (!onMainThread() || !editorWindow || !guiParented) return false;
    editorWindow->setVisible(visible);
    guiVisible = visible;
    return true;
  }

  uint32_t tail() const { return engine.tailFrames(); }

  bool saveState(const clap_ostream* stream) {
    if (!initialized || !onMainThread()) return false;
    PluginStateData data;
    engine.capture(data);
    const std::vector<uint8_t> bytes = writePluginState(data);
    return clapWriteAll(stream, bytes.data(), bytes.size());
  }

  // Nothing changes until the whole state has been read and found sound.
  bool loadState(const clap_istream* stream) {
    if (!initialized || !onMainThread()) return false;
    const std::vector<uint8_t> bytes = clapReadPluginState(stream);
    PluginStateData data;
    if (bytes.empty() || !readPluginState(bytes.data(), bytes.size(), data)) return false;
    engine.restore(data);
    // The tail is the audio thread's to report; while inactive, activation measures it afresh.
    stateLoaded.store(true, std::memory_order_release);
    if (hostParams) hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
    return true;
  }

 private:
  bool isActive() const { return active.load(std::memory_order_acquire); }

  // Reader's side of the editor's ring: the audio thread in process and in flush while active,
  // the main thread in flush while inactive. The request is settled before the ring is read, so
  // that a change recorded meanwhile asks again.
  void handOnEditorChanges(const clap_output_events* out) {
    if (!out) return;
    flushRequested.store(false, std::memory_order_seq_cst);
    editorChanges.drainInto(out, 0, [this](clap_id id) {
      double value = 0.0;
      paramValue(id, &value);
      return value;
    });
  }

  // Main thread. While processing, the next block takes the changes; otherwise the host is asked
  // once for a flush, until a reader has been.
  void askForFlush() {
    if (!hostParams || destroying || !editorChanges.pending()) return;
    if (processing.load(std::memory_order_seq_cst)) return;
    if (flushRequested.exchange(true, std::memory_order_seq_cst)) return;
    hostParams->request_flush(host);
  }

  bool onMainThread() const { return !threadCheck || threadCheck->is_main_thread(host); }
  bool onAudioThread() const { return !threadCheck || threadCheck->is_audio_thread(host); }

  static bool stereoChannels(const clap_audio_buffer* buffers, uint32_t count, float* (&ch)[2]) {
    if (!buffers || count < 1 || buffers[0].channel_count < 2 || !buffers[0].data32) return false;
    ch[0] = buffers[0].data32[0];
    ch[1] = buffers[0].data32[1];
    return ch[0] && ch[1];
  }

  static uint32_t eventCount(const clap_input_events* list) {
    return list && list->size && list->get ? list->size(list) : 0;
  }

  // Only the core space's parameter values concern the effect; anything else, of any size, is
  // passed over unread.
  static bool isParamValue(const clap_event_header* e) {
    return e && e->space_id == kClapCoreEventSpaceId && e->type == CLAP_EVENT_PARAM_VALUE &&
           e->size >= sizeof(clap_event_param_value);
  }

  void applyParamValue(const clap_event_param_value& e) {
    if (!isClapParamId(e.param_id)) return;
    const int value = clapValueToInt(e.param_id, e.value);
    switch (e.param_id) {
      case kParamLowFreq:
      case kParamLowQ:
      case kParamHighFreq:
      case kParamHighQ:
      case kParamMix:
      case kClapBypassId:
        tailMayChange = true;
        break;
      default:
        break;
    }
    if (e.param_id == kClapBypassId)
      engine.setBypass(value != 0);
    else
      engine.setParameterInt(int(e.param_id), value);
  }

  void applyEvents(const clap_input_events* list) {
    const uint32_t count = eventCount(list);
    for (uint32_t i = 0; i < count; ++i) {
      const clap_event_header* event = list->get(list, i);
      if (isParamValue(event))
        applyParamValue(*reinterpret_cast<const clap_event_param_value*>(event));
    }
  }

  // The host hears of a new tail from the audio thread, where the change was applied.
  void reportTail() {
    if (stateLoaded.exchange(false, std::memory_order_acquire)) tailMayChange = true;
    if (!tailMayChange) return;
    tailMayChange = false;
    const uint32_t now = engine.tailFrames();
    if (now == reportedTail) return;
    reportedTail = now;
    if (hostTail) hostTail->changed(host);
  }

  void runPiece(float* const (&in)[2], float* const (&out)[2], uint32_t from, uint32_t to) {
    float* const pieceIn[2] = {in[0] + from, in[1] + from};
    float* const pieceOut[2] = {out[0] + from, out[1] + from};
    engine.process(pieceIn, pieceOut, static_cast<int32_t>(to - from));
  }

  static const clap_plugin_audio_ports kAudioPorts;
  static const clap_plugin_params kParams;
  static const clap_plugin_latency kLatency;
  static const clap_plugin_tail kTail;
  static const clap_plugin_render kRender;
  static const clap_plugin_state kState;
  static const clap_plugin_gui kGui;

  clap_plugin plugin{};
  const clap_host* host;
  const clap_host_thread_check* threadCheck = nullptr;
  const clap_host_tail* hostTail = nullptr;
  const clap_host_params* hostParams = nullptr;
  bool initialized = false;
  // Audio thread while active (main thread in activate): the tail the host was last told of.
  uint32_t reportedTail = 0;
  bool tailMayChange = false;
  std::atomic<bool> active{false};
  std::atomic<bool> processing{false};
  // Set by a load on the main thread, taken by the audio thread: values changed under it.
  std::atomic<bool> stateLoaded{false};
  ClapEffect engine{*this};
  EditorChanges editorChanges;
  // A flush has been asked for and no reader has come since.
  std::atomic<bool> flushRequested{false};
  // Main thread: the gui, once created, and where the host has put it.
  std::unique_ptr<ClapEditorWindow> editorWindow;
  bool guiParented = false;
  bool guiVisible = false;
  bool destroying = false;
};

void ClapEffect::beginEdit(int index) {
  editStart = getParameterInt(index);
  editTold = false;
}

void ClapEffect::setParameterIntAutomated(int index, int value) {
  EffectInstance::setParameterIntAutomated(index, value);
  if (!editTold && value == editStart) return;
  if (!editTold) plugin.editorBeginGesture(clap_id(index));
  editTold = true;
  plugin.editorChangeValue(clap_id(index), value);
}

void ClapEffect::endEdit(int index) {
  if (editTold) plugin.editorEndGesture(clap_id(index));
  editTold = false;
}

void ClapEffect::setBypassFromUser(bool on) {
  EffectInstance::setBypassFromUser(on);
  plugin.editorBeginGesture(kClapBypassId);
  plugin.editorChangeValue(kClapBypassId, on ? 1.0 : 0.0);
  plugin.editorEndGesture(kClapBypassId);
}

void ClapEffect::parametersReplaced() {
  EffectInstance::parametersReplaced();
  for (int i = 0; i < kNumParams; ++i) {
    plugin.editorBeginGesture(clap_id(i));
    plugin.editorChangeValue(clap_id(i), getParameterInt(i));
    plugin.editorEndGesture(clap_id(i));
  }
}

const clap_plugin_audio_ports WahwahClap::kAudioPorts = {
    [](const clap_plugin* p, bool) CLAP_CALL -> uint32_t { return self(p) ? 1 : 0; },
    [](const clap_plugin* p, uint32_t index, bool isInput, clap_audio_port_info* info)
        CLAP_CALL { return self(p) && portInfo(index, isInput, info); }};

const clap_plugin_params WahwahClap::kParams = {
    [](const clap_plugin* p) CLAP_CALL -> uint32_t { return self(p) ? kClapParamCount : 0; },
    [](const clap_plugin* p, uint32_t index, clap_param_info* info)
        CLAP_CALL { return self(p) && info && clapParamInfo(index, *info); },
    [](const clap_plugin* p, clap_id id, double* value)
        CLAP_CALL { return self(p) && self(p)->paramValue(id, value); },
    [](const clap_plugin* p, clap_id id, double value, char* text, uint32_t size)
        CLAP_CALL { return self(p) && clapValueToText(id, value, text, size); },
    [](const clap_plugin* p, clap_id id, const char* text, double* value)
        CLAP_CALL { return self(p) && value && clapTextToValue(id, text, *value); },
    [](const clap_plugin* p, const clap_input_events* in, const clap_output_events* out) CLAP_CALL {
      if (self(p)) self(p)->flush(in, out);
    }};

const clap_plugin_latency WahwahClap::kLatency = {[](const clap_plugin*)
                                                      CLAP_CALL -> uint32_t { return 0; }};

const clap_plugin_tail WahwahClap::kTail = {
    [](const clap_plugin* p) CLAP_CALL -> uint32_t { return self(p) ? self(p)->tail() : 0; }};

// The engine has no hard real-time needs and renders offline exactly as in real time.
const clap_plugin_render WahwahClap::kRender = {
    [](const clap_plugin*) CLAP_CALL { return false; },
    [](const clap_plugin* p, clap_plugin_render_mode mode) CLAP_CALL {
      return self(p) && (mode == CLAP_RENDER_REALTIME || mode == CLAP_RENDER_OFFLINE);
    }};

// The state's bytes are allocated: a failed allocation fails the call rather than reach the host.
const clap_plugin_state WahwahClap::kState = {
    [](const clap_plugin* p, const clap_ostream* stream) CLAP_CALL {
      try {
        return self(p) && self(p)->saveState(stream);
      } catch (...) {
        return false;
      }
    },
    [](const clap_plugin* p, const clap_istream* stream) CLAP_CALL {
      try {
        return self(p) && self(p)->loadState(stream);
      } catch (...) {
        return false;
      }
    }};

// Embedded in the host's window only; one fixed size; the scale is the system's, which the
// window's own drawing follows, so the host's is left alone.
const clap_plugin_gui WahwahClap::kGui = {
    [](const clap_plugin* p, const char* api, bool floating)
        CLAP_CALL { return self(p) && guiApiSupported(api, floating); },
    [](const clap_plugin* p, const char** api, bool* floating) CLAP_CALL {
      if (!self(p) || !api || !floating) return false;
      *api = kClapWindowApiWin32;
      *floating = false;
      return true;
    },
    [](const clap_plugin* p, const char* api, bool floating)
        CLAP_CALL { return self(p) && self(p)->guiCreate(api, floating); },
    [](const clap_plugin* p) CLAP_CALL {
      if (self(p)) self(p)->guiDestroy();
    },
    [](const clap_plugin*, double) CLAP_CALL { return false; },
    [](const clap_plugin* p, uint32_t* width, uint32_t* height)
        CLAP_CALL { return self(p) && self(p)->guiGetSize(width, height); },
    [](const clap_plugin*) CLAP_CALL { return false; },
    [](const clap_plugin* p, clap_gui_resize_hints* hints)
        CLAP_CALL { return self(p) && self(p)->guiResizeHints(hints); },
    [](const clap_plugin* p, uint32_t* width, uint32_t* height)
        CLAP_CALL { return self(p) && self(p)->guiAdjustSize(width, height); },
    [](const clap_plugin* p, uint32_t width, uint32_t height)
        CLAP_CALL { return self(p) && self(p)->guiSetSize(width, height); },
    [](const clap_plugin* p, const clap_window* window)
        CLAP_CALL { return self(p) && self(p)->guiSetParent(window); },
    // Never floating: there is no window of ours to keep above another.
    [](const clap_plugin*, const clap_window*) CLAP_CALL { return false; },
    [](const clap_plugin*, const char*) CLAP_CALL {},
    [](const clap_plugin* p) CLAP_CALL { return self(p) && self(p)->guiSetVisible(true); },
    [](const clap_plugin* p) CLAP_CALL { return self(p) && self(p)->guiSetVisible(false); }};

}  // namespace

const clap_plugin_descriptor kWahwahClapDescriptor = {
    kClapVersion,
    "com.palvero.kvwahwah",
    "kv:Wahwah",
    "Palvero",
    "",
    "",
    "",
    KV_WAHWAH_VERSION,
    "Stereo wah-wah: a resonant band-pass swept by hand, by tempo or by the input's envelope",
    kFeatures};

const clap_plugin* createWahwahClap(const clap_host* host) {
  if (!host) return nullptr;
  // No exception may reach the host: an instance that cannot be made is null.
  try {
    return (new WahwahClap(host))->clapPlugin();
  } catch (...) {
    return nullptr;
  }
}
