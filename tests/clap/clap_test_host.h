// A strict CLAP host for tests: loads a library the way hosts do, offers the thread check and
// the host parameter extension, runs the audio-thread calls on a thread of their own and records
// every call the plug-in makes to it, with the thread it came on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clap_api.h"

namespace claphost {

// A shared library and its symbols (LoadLibrary / dlopen).
class Library {
 public:
  explicit Library(const std::string& path);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool loaded() const { return handle != nullptr; }
  void* symbol(const char* name) const;

 private:
  void* handle = nullptr;
};

// The folder of the plug-in libraries under test: beside the test program.
std::string pluginPath(const char* fileName);

// One thread that runs what it is given, one job at a time, and waits for it: the audio thread.
class AudioThread {
 public:
  AudioThread();
  ~AudioThread();
  void run(const std::function<void()>& job);
  std::thread::id id() const { return worker.get_id(); }

 private:
  void loop();
  std::mutex mutex;
  std::condition_variable wake, finished;
  const std::function<void()>* pending = nullptr;
  bool quit = false;
  std::thread worker;
};

struct HostCall {
  // "get_extension:clap.params", "request_flush", "rescan:1" (its flags), "gui_request_resize",
  // ...
  std::string what;
  bool onMainThread;
  bool onAudioThread;
};

class Host {
 public:
  Host();
  const clap_host* clapHost() const { return &host; }
  bool offerThreadCheck = true;
  std::vector<HostCall> calls;
  // How many recorded calls have this text, and whether every call so far came on a thread the
  // interface allows for it (rescans on the main thread, flushes asked for off the audio one).
  int count(const std::string& what);
  bool threadsKept();
  std::thread::id mainThread;
  AudioThread audio;
  // start_processing and stop_processing, on the audio thread as the interface has them.
  bool startProcessing(const clap_plugin* plugin);
  void stopProcessing(const clap_plugin* plugin);

 private:
  void record(const char* what, const char* detail = "");
  clap_host host{};
  clap_host_thread_check threadCheck{};
  clap_host_params params{};
  clap_host_tail tail{};
  clap_host_gui gui{};
  std::mutex callsMutex;
};

// An input event list over prepared events of any kind (each stored whole, in order).
class InputEvents {
 public:
  InputEvents();
  void add(const void* event, uint32_t size);
  void addParam(uint32_t time, clap_id id, double value);
  const clap_input_events* list() const { return &events; }
  size_t count() const { return offsets.size(); }

 private:
  std::vector<unsigned char> storage;  // 8-aligned records
  std::vector<size_t> offsets;
  clap_input_events events{};
};

// An output list that keeps what the plug-in pushes.
class OutputEvents {
 public:
  OutputEvents();
  const clap_output_events* list() const { return &events; }
  std::vector<std::vector<unsigned char>> pushed;
  size_t room = SIZE_MAX;  // pushes past this many are refused, as a full host list does
  // Each pushed event as text: "begin 3", "value 3 62", "end 3" (at a time other than 0 with
  // "@time" after it); anything else as "type N".
  std::vector<std::string> described() const;

 private:
  clap_output_events events{};
};

// A stereo block for process(): separate input and output channels, or the same for in-place.
struct StereoBlock {
  StereoBlock(std::vector<float>* in, std::vector<float>* out, uint32_t offset, uint32_t frames);
  StereoBlock(const StereoBlock&) = delete;  // the records point into the block itself
  StereoBlock& operator=(const StereoBlock&) = delete;
  float* inCh[2];
  float* outCh[2];
  clap_audio_buffer input{};
  clap_audio_buffer output{};
  clap_process process{};
};

}  // namespace claphost
