#include "clap_test_host.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace claphost {

#ifdef _WIN32
Library::Library(const std::string& path) : handle(LoadLibraryA(path.c_str())) {}
Library::~Library() {
  if (handle) FreeLibrary(static_cast<HMODULE>(handle));
}
void* Library::symbol(const char* name) const {
  return handle ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name))
                : nullptr;
}
std::string pluginPath(const char* fileName) {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string dir(exe);
  return dir.substr(0, dir.find_last_of("\\/") + 1) + fileName;
}
#else
Library::Library(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
Library::~Library() {
  if (handle) dlclose(handle);
}
void* Library::symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }
std::string pluginPath(const char* fileName) { return std::string(PLUGIN_DIR "/") + fileName; }
#endif

AudioThread::AudioThread() : worker([this] { loop(); }) {}

AudioThread::~AudioThread() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    quit = true;
  }
  wake.notify_all();
  worker.join();
}

void AudioThread::run(const std::function<void()>& job) {
  std::unique_lock<std::mutex> lock(mutex);
  pending = &job;
  wake.notify_all();
  finished.wait(lock, [this] { return pending == nullptr; });
}

void AudioThread::loop() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return quit || pending != nullptr; });
    if (pending) {
      (*pending)();
      pending = nullptr;
      finished.notify_all();
    }
    if (quit) return;
  }
}

namespace {
Host* hostOf(const clap_host* h) { return static_cast<Host*>(h->host_data); }
}  // namespace

Host::Host() : mainThread(std::this_thread::get_id()) {
  host.clap_version = kClapVersion;
  host.host_data = this;
  host.name = "kv:Wahwah test host";
  host.vendor = "Palvero";
  host.url = "";
  host.version = "1";
  host.get_extension = [](const clap_host* h, const char* id) CLAP_CALL -> const void* {
    Host* self = hostOf(h);
    self->record("get_extension", id ? id : "(null)");
    if (!id) return nullptr;
    if (std::strcmp(id, kClapExtThreadCheck) == 0)
      return self->offerThreadCheck ? &self->threadCheck : nullptr;
    if (std::strcmp(id, kClapExtParams) == 0) return &self->params;
    if (std::strcmp(id, kClapExtTail) == 0) return &self->tail;
    if (std::strcmp(id, kClapExtGui) == 0) return &self->gui;
    return nullptr;
  };
  host.request_restart = [](const clap_host* h) CLAP_CALL { hostOf(h)->record("request_restart"); };
  host.request_process = [](const clap_host* h) CLAP_CALL { hostOf(h)->record("request_process"); };
  host.request_callback = [](const clap_host* h)
                              CLAP_CALL { hostOf(h)->record("request_callback"); };
  threadCheck.is_main_thread = [](const clap_host* h) CLAP_CALL {
    return std::this_thread::get_id() == hostOf(h)->mainThread;
  };
  threadCheck.is_audio_thread = [](const clap_host* h) CLAP_CALL {
    return std::this_thread::get_id() == hostOf(h)->audio.id();
  };
  params.rescan = [](const clap_host* h, uint32_t flags)
                      CLAP_CALL { hostOf(h)->record("rescan", std::to_string(flags).c_str()); };
  params.clear = [](const clap_host* h, clap_id, uint32_t)
                     CLAP_CALL { hostOf(h)->record("clear"); };
  params.request_flush = [](const clap_host* h) CLAP_CALL { hostOf(h)->record("request_flush"); };
  tail.changed = [](const clap_host* h) CLAP_CALL { hostOf(h)->record("tail_changed"); };
  // A fixed-size editor has nothing to ask of these; each is recorded, and refused.
  gui.resize_hints_changed = [](const clap_host* h)
                                 CLAP_CALL { hostOf(h)->record("gui_resize_hints_changed"); };
  gui.request_resize = [](const clap_host* h, uint32_t, uint32_t) CLAP_CALL {
    hostOf(h)->record("gui_request_resize");
    return false;
  };
  gui.request_show = [](const clap_host* h) CLAP_CALL {
    hostOf(h)->record("gui_request_show");
    return false;
  };
  gui.request_hide = [](const clap_host* h) CLAP_CALL {
    hostOf(h)->record("gui_request_hide");
    return false;
  };
  gui.closed = [](const clap_host* h, bool) CLAP_CALL { hostOf(h)->record("gui_closed"); };
}

bool Host::startProcessing(const clap_plugin* plugin) {
  bool started = false;
  audio.run([&] { started = plugin->start_processing(plugin); });
  return started;
}

void Host::stopProcessing(const clap_plugin* plugin) {
  audio.run([&] { plugin->stop_processing(plugin); });
}

int Host::count(const std::string& what) {
  std::lock_guard<std::mutex> lock(callsMutex);
  int n = 0;
  for (const HostCall& c : calls) n += c.what == what;
  return n;
}

bool Host::threadsKept() {
  std::lock_guard<std::mutex> lock(callsMutex);
  for (const HostCall& c : calls) {
    if (c.what.rfind("rescan", 0) == 0 && !c.onMainThread) return false;
    if (c.what == "request_flush" && c.onAudioThread) return false;
  }
  return true;
}

void Host::record(const char* what, const char* detail) {
  std::string text(what);
  if (*detail) text += std::string(":") + detail;
  const std::thread::id me = std::this_thread::get_id();
  std::lock_guard<std::mutex> lock(callsMutex);
  calls.push_back({text, me == mainThread, me == audio.id()});
}

InputEvents::InputEvents() {
  events.ctx = this;
  events.size = [](const clap_input_events* l) CLAP_CALL {
    return static_cast<uint32_t>(static_cast<const InputEvents*>(l->ctx)->offsets.size());
  };
  events.get = [](const clap_input_events* l, uint32_t i) CLAP_CALL -> const clap_event_header* {
    const InputEvents* self = static_cast<const InputEvents*>(l->ctx);
    if (i >= self->offsets.size()) return nullptr;
    return reinterpret_cast<const clap_event_header*>(self->storage.data() + self->offsets[i]);
  };
}

void InputEvents::add(const void* event, uint32_t size) {
  // Stored at 8-aligned offsets of the vector's (suitably aligned) block.
  const size_t at = (storage.size() + 7) & ~size_t{7};
  storage.resize(at + size);
  std::memcpy(storage.data() + at, event, size);
  offsets.push_back(at);
}

void InputEvents::addParam(uint32_t time, clap_id id, double value) {
  clap_event_param_value e{};
  e.header = {sizeof e, time, kClapCoreEventSpaceId, CLAP_EVENT_PARAM_VALUE, 0};
  e.param_id = id;
  e.note_id = -1;
  e.port_index = -1;
  e.channel = -1;
  e.key = -1;
  e.value = value;
  add(&e, sizeof e);
}

OutputEvents::OutputEvents() {
  events.ctx = this;
  events.try_push = [](const clap_output_events* l, const clap_event_header* e) CLAP_CALL {
    OutputEvents* self = static_cast<OutputEvents*>(l->ctx);
    if (!e || self->pushed.size() >= self->room) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(e);
    self->pushed.emplace_back(bytes, bytes + e->size);
    return true;
  };
}

std::vector<std::string> OutputEvents::described() const {
  std::vector<std::string> texts;
  for (const std::vector<unsigned char>& bytes : pushed) {
    clap_event_header h;
    std::memcpy(&h, bytes.data(), sizeof h);
    std::string text;
    if (h.space_id == kClapCoreEventSpaceId && h.type == CLAP_EVENT_PARAM_VALUE &&
        bytes.size() == sizeof(clap_event_param_value)) {
      clap_event_param_value e;
      std::memcpy(&e, bytes.data(), sizeof e);
      char value[32];
      std::snprintf(value, sizeof value, "%g", e.value);
      text = "value " + std::to_string(e.param_id) + " " + value;
    } else if (h.space_id == kClapCoreEventSpaceId &&
               (h.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                h.type == CLAP_EVENT_PARAM_GESTURE_END) &&
               bytes.size() == sizeof(clap_event_param_gesture)) {
      clap_event_param_gesture e;
      std::memcpy(&e, bytes.data(), sizeof e);
      text = std::string(h.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin " : "end ") +
             std::to_string(e.param_id);
    } else {
      text = "type " + std::to_string(h.type);
    }
    if (h.time != 0) text += "@" + std::to_string(h.time);
    texts.push_back(text);
  }
  return texts;
}

StereoBlock::StereoBlock(std::vector<float>* in, std::vector<float>* out, uint32_t offset,
                         uint32_t frames) {
  inCh[0] = in[0].data() + offset;
  inCh[1] = in[1].data() + offset;
  outCh[0] = out[0].data() + offset;
  outCh[1] = out[1].data() + offset;
  input.data32 = inCh;
  input.channel_count = 2;
  output.data32 = outCh;
  output.channel_count = 2;
  output.constant_mask = ~uint64_t{0};
  process.steady_time = -1;
  process.frames_count = frames;
  process.audio_inputs = &input;
  process.audio_outputs = &output;
  process.audio_inputs_count = 1;
  process.audio_outputs_count = 1;
}

}  // namespace claphost
