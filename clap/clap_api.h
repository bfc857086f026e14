// Our declarations of the CLAP plug-in interface: the entry, the plug-in factory, the plug-in and
// host records, events, the process call and the extensions this edition uses. The layouts are
// the interface's (natural alignment, C calling convention); the asserts at the end pin every
// record that crosses the boundary for 32- and 64-bit builds.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define CLAP_CALL __cdecl
#else
#define CLAP_CALL
#endif

extern "C" {

// --- Version -------------------------------------------------------------------------------

struct clap_version {
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
};

// The interface version we are written against. Every 1.x host can load a 1.x plug-in.
inline constexpr clap_version kClapVersion = {1, 2, 0};
inline constexpr bool clapVersionCompatible(const clap_version& v) { return v.major >= 1; }

typedef uint32_t clap_id;
inline constexpr clap_id kClapInvalidId = UINT32_MAX;

inline constexpr size_t kClapNameSize = 256;
inline constexpr size_t kClapPathSize = 1024;

// --- Entry and factory ---------------------------------------------------------------------

struct clap_plugin_entry {
  ::clap_version clap_version;
  bool(CLAP_CALL* init)(const char* plugin_path);
  void(CLAP_CALL* deinit)(void);
  const void*(CLAP_CALL* get_factory)(const char* factory_id);
};

inline constexpr const char kClapPluginFactoryId[] = "clap.plugin-factory";

struct clap_plugin_descriptor {
  ::clap_version clap_version;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  const char* const* features;  // null-terminated list
};

struct clap_host;
struct clap_plugin;
struct clap_process;

struct clap_plugin_factory {
  uint32_t(CLAP_CALL* get_plugin_count)(const clap_plugin_factory* factory);
  const clap_plugin_descriptor*(CLAP_CALL* get_plugin_descriptor)(
      const clap_plugin_factory* factory, uint32_t index);
  const clap_plugin*(CLAP_CALL* create_plugin)(const clap_plugin_factory* factory,
                                               const clap_host* host, const char* plugin_id);
};

// --- Plug-in and host ----------------------------------------------------------------------

typedef int32_t clap_process_status;
enum : int32_t {
  CLAP_PROCESS_ERROR = 0,
  CLAP_PROCESS_CONTINUE = 1,
  CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
  CLAP_PROCESS_TAIL = 3,
  CLAP_PROCESS_SLEEP = 4,
};

struct clap_plugin {
  const clap_plugin_descriptor* desc;
  void* plugin_data;
  bool(CLAP_CALL* init)(const clap_plugin* plugin);
  void(CLAP_CALL* destroy)(const clap_plugin* plugin);
  bool(CLAP_CALL* activate)(const clap_plugin* plugin, double sample_rate,
                            uint32_t min_frames_count, uint32_t max_frames_count);
  void(CLAP_CALL* deactivate)(const clap_plugin* plugin);
  bool(CLAP_CALL* start_processing)(const clap_plugin* plugin);
  void(CLAP_CALL* stop_processing)(const clap_plugin* plugin);
  void(CLAP_CALL* reset)(const clap_plugin* plugin);
  clap_process_status(CLAP_CALL* process)(const clap_plugin* plugin, const clap_process* process);
  const void*(CLAP_CALL* get_extension)(const clap_plugin* plugin, const char* id);
  void(CLAP_CALL* on_main_thread)(const clap_plugin* plugin);
};

struct clap_host {
  ::clap_version clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  const void*(CLAP_CALL* get_extension)(const clap_host* host, const char* extension_id);
  void(CLAP_CALL* request_restart)(const clap_host* host);
  void(CLAP_CALL* request_process)(const clap_host* host);
  void(CLAP_CALL* request_callback)(const clap_host* host);
};

// --- Events --------------------------------------------------------------------------------

struct clap_event_header {
  uint32_t size;  // of the whole event
  uint32_t time;  // sample offset in the block
  uint16_t space_id;
  uint16_t type;
  uint32_t flags;
};

inline constexpr uint16_t kClapCoreEventSpaceId = 0;

enum : uint32_t {
  CLAP_EVENT_IS_LIVE = 1u << 0,
  CLAP_EVENT_DONT_RECORD = 1u << 1,
};

enum : uint16_t {
  CLAP_EVENT_NOTE_ON = 0,
  CLAP_EVENT_NOTE_OFF = 1,
  CLAP_EVENT_NOTE_CHOKE = 2,
  CLAP_EVENT_NOTE_END = 3,
  CLAP_EVENT_NOTE_EXPRESSION = 4,
  CLAP_EVENT_PARAM_VALUE = 5,
  CLAP_EVENT_PARAM_MOD = 6,
  CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
  CLAP_EVENT_PARAM_GESTURE_END = 8,
  CLAP_EVENT_TRANSPORT = 9,
  CLAP_EVENT_MIDI = 10,
  CLAP_EVENT_MIDI_SYSEX = 11,
  CLAP_EVENT_MIDI2 = 12,
};

struct clap_event_param_value {
  clap_event_header header;
  clap_id param_id;
  void* cookie;
  int32_t note_id;  // -1: any
  int16_t port_index;
  int16_t channel;
  int16_t key;
  double value;
};

struct clap_event_param_gesture {
  clap_event_header header;
  clap_id param_id;
};

struct clap_input_events {
  void* ctx;
  uint32_t(CLAP_CALL* size)(const clap_input_events* list);
  const clap_event_header*(CLAP_CALL* get)(const clap_input_events* list, uint32_t index);
};

struct clap_output_events {
  void* ctx;
  bool(CLAP_CALL* try_push)(const clap_output_events* list, const clap_event_header* event);
};

// --- Process -------------------------------------------------------------------------------

struct clap_audio_buffer {
  float** data32;
  double** data64;
  uint32_t channel_count;
  uint32_t latency;
  uint64_t constant_mask;
};

struct clap_event_transport;  // read by no part of this edition

struct clap_process {
  int64_t steady_time;
  uint32_t frames_count;
  const clap_event_transport* transport;
  const clap_audio_buffer* audio_inputs;
  clap_audio_buffer* audio_outputs;
  uint32_t audio_inputs_count;
  uint32_t audio_outputs_count;
  const clap_input_events* in_events;
  const clap_output_events* out_events;
};

// --- Extension: audio ports ----------------------------------------------------------------

inline constexpr const char kClapExtAudioPorts[] = "clap.audio-ports";
inline constexpr const char kClapPortStereo[] = "stereo";

enum : uint32_t {
  CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
  CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
  CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
  CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
};

struct clap_audio_port_info {
  clap_id id;
  char name[kClapNameSize];
  uint32_t flags;
  uint32_t channel_count;
  const char* port_type;
  clap_id in_place_pair;
};

struct clap_plugin_audio_ports {
  uint32_t(CLAP_CALL* count)(const clap_plugin* plugin, bool is_input);
  bool(CLAP_CALL* get)(const clap_plugin* plugin, uint32_t index, bool is_input,
                       clap_audio_port_info* info);
};

// --- Extension: parameters -----------------------------------------------------------------

inline constexpr const char kClapExtParams[] = "clap.params";

enum : uint32_t {
  CLAP_PARAM_IS_STEPPED = 1u << 0,
  CLAP_PARAM_IS_PERIODIC = 1u << 1,
  CLAP_PARAM_IS_HIDDEN = 1u << 2,
  CLAP_PARAM_IS_READONLY = 1u << 3,
  CLAP_PARAM_IS_BYPASS = 1u << 4,
  CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
  CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1u << 6,
  CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1u << 7,
  CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1u << 8,
  CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1u << 9,
  CLAP_PARAM_IS_MODULATABLE = 1u << 10,
  CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1u << 11,
  CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1u << 12,
  CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1u << 13,
  CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1u << 14,
  CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
  CLAP_PARAM_IS_ENUM = 1u << 16,
};

struct clap_param_info {
  clap_id id;
  uint32_t flags;
  void* cookie;
  char name[kClapNameSize];
  char module[kClapPathSize];
  double min_value;
  double max_value;
  double default_value;
};

struct clap_plugin_params {
  uint32_t(CLAP_CALL* count)(const clap_plugin* plugin);
  bool(CLAP_CALL* get_info)(const clap_plugin* plugin, uint32_t param_index,
                            clap_param_info* param_info);
  bool(CLAP_CALL* get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
  bool(CLAP_CALL* value_to_text)(const clap_plugin* plugin, clap_id param_id, double value,
                                 char* out_buffer, uint32_t out_buffer_capacity);
  bool(CLAP_CALL* text_to_value)(const clap_plugin* plugin, clap_id param_id,
                                 const char* param_value_text, double* out_value);
  void(CLAP_CALL* flush)(const clap_plugin* plugin, const clap_input_events* in,
                         const clap_output_events* out);
};

enum : uint32_t {
  CLAP_PARAM_RESCAN_VALUES = 1u << 0,
  CLAP_PARAM_RESCAN_TEXT = 1u << 1,
  CLAP_PARAM_RESCAN_INFO = 1u << 2,
  CLAP_PARAM_RESCAN_ALL = 1u << 3,
};

struct clap_host_params {
  void(CLAP_CALL* rescan)(const clap_host* host, uint32_t flags);
  void(CLAP_CALL* clear)(const clap_host* host, clap_id param_id, uint32_t flags);
  void(CLAP_CALL* request_flush)(const clap_host* host);
};

// --- Extension: state ----------------------------------------------------------------------

inline constexpr const char kClapExtState[] = "clap.state";

struct clap_istream {
  void* ctx;
  int64_t(CLAP_CALL* read)(const clap_istream* stream, void* buffer, uint64_t size);
};

struct clap_ostream {
  void* ctx;
  int64_t(CLAP_CALL* write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};

struct clap_plugin_state {
  bool(CLAP_CALL* save)(const clap_plugin* plugin, const clap_ostream* stream);
  bool(CLAP_CALL* load)(const clap_plugin* plugin, const clap_istream* stream);
};

struct clap_host_state {
  void(CLAP_CALL* mark_dirty)(const clap_host* host);
};

// --- Extensions: latency, tail, render, thread check ---------------------------------------

inline constexpr const char kClapExtLatency[] = "clap.latency";
inline constexpr const char kClapExtTail[] = "clap.tail";
inline constexpr const char kClapExtRender[] = "clap.render";
inline constexpr const char kClapExtThreadCheck[] = "clap.thread-check";

struct clap_plugin_latency {
  uint32_t(CLAP_CALL* get)(const clap_plugin* plugin);
};
struct clap_host_latency {
  void(CLAP_CALL* changed)(const clap_host* host);
};

struct clap_plugin_tail {
  uint32_t(CLAP_CALL* get)(const clap_plugin* plugin);  // INT32_MAX and above: endless
};
struct clap_host_tail {
  void(CLAP_CALL* changed)(const clap_host* host);
};

typedef int32_t clap_plugin_render_mode;
enum : int32_t { CLAP_RENDER_REALTIME = 0, CLAP_RENDER_OFFLINE = 1 };

struct clap_plugin_render {
  bool(CLAP_CALL* has_hard_realtime_requirement)(const clap_plugin* plugin);
  bool(CLAP_CALL* set)(const clap_plugin* plugin, clap_plugin_render_mode mode);
};

struct clap_host_thread_check {
  bool(CLAP_CALL* is_main_thread)(const clap_host* host);
  bool(CLAP_CALL* is_audio_thread)(const clap_host* host);
};

// --- Extension: GUI ------------------------------------------------------------------------

inline constexpr const char kClapExtGui[] = "clap.gui";
inline constexpr const char kClapWindowApiWin32[] = "win32";

struct clap_window {
  const char* api;
  union {
    void* cocoa;
    void* uikit;
    unsigned long x11;
    void* win32;  // HWND
    void* ptr;
  };
};

struct clap_gui_resize_hints {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  uint32_t aspect_ratio_width;
  uint32_t aspect_ratio_height;
};

struct clap_plugin_gui {
  bool(CLAP_CALL* is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
  bool(CLAP_CALL* get_preferred_api)(const clap_plugin* plugin, const char** api,
                                     bool* is_floating);
  bool(CLAP_CALL* create)(const clap_plugin* plugin, const char* api, bool is_floating);
  void(CLAP_CALL* destroy)(const clap_plugin* plugin);
  bool(CLAP_CALL* set_scale)(const clap_plugin* plugin, double scale);
  bool(CLAP_CALL* get_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
  bool(CLAP_CALL* can_resize)(const clap_plugin* plugin);
  bool(CLAP_CALL* get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
  bool(CLAP_CALL* adjust_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
  bool(CLAP_CALL* set_size)(const clap_plugin* plugin, uint32_t width, uint32_t height);
  bool(CLAP_CALL* set_parent)(const clap_plugin* plugin, const clap_window* window);
  bool(CLAP_CALL* set_transient)(const clap_plugin* plugin, const clap_window* window);
  void(CLAP_CALL* suggest_title)(const clap_plugin* plugin, const char* title);
  bool(CLAP_CALL* show)(const clap_plugin* plugin);
  bool(CLAP_CALL* hide)(const clap_plugin* plugin);
};

struct clap_host_gui {
  void(CLAP_CALL* resize_hints_changed)(const clap_host* host);
  bool(CLAP_CALL* request_resize)(const clap_host* host, uint32_t width, uint32_t height);
  bool(CLAP_CALL* request_show)(const clap_host* host);
  bool(CLAP_CALL* request_hide)(const clap_host* host);
  void(CLAP_CALL* closed)(const clap_host* host, bool was_destroyed);
};

}  // extern "C"

// --- Layouts -------------------------------------------------------------------------------
// Pointer-sized fields move with the bitness; 64-bit integers and doubles are 8-aligned on both
// Windows targets and on 64-bit Linux. 32-bit Linux (doubles 4-aligned in records) is no target.

#define CLAP_LAYOUT(type, field, at32, at64) \
  static_assert(offsetof(type, field) == (sizeof(void*) == 4 ? (at32) : (at64)), #type "." #field)
#define CLAP_SIZE(type, size32, size64) \
  static_assert(sizeof(type) == (sizeof(void*) == 4 ? (size32) : (size64)), "sizeof " #type)

#if !defined(_WIN32)
static_assert(sizeof(void*) == 8, "32-bit builds are Windows builds");
#endif
static_assert(sizeof(bool) == 1 && alignof(double) == 8 && alignof(uint64_t) == 8,
              "the interface's records assume 8-aligned doubles and 1-byte bools");

CLAP_SIZE(clap_version, 12, 12);
CLAP_LAYOUT(clap_plugin_entry, init, 12, 16);
CLAP_LAYOUT(clap_plugin_entry, get_factory, 20, 32);
CLAP_SIZE(clap_plugin_entry, 24, 40);

CLAP_LAYOUT(clap_plugin_descriptor, id, 12, 16);
CLAP_LAYOUT(clap_plugin_descriptor, version, 36, 64);
CLAP_LAYOUT(clap_plugin_descriptor, features, 44, 80);
CLAP_SIZE(clap_plugin_descriptor, 48, 88);
CLAP_SIZE(clap_plugin_factory, 12, 24);

CLAP_LAYOUT(clap_plugin, plugin_data, 4, 8);
CLAP_LAYOUT(clap_plugin, activate, 16, 32);
CLAP_LAYOUT(clap_plugin, process, 36, 72);
CLAP_LAYOUT(clap_plugin, on_main_thread, 44, 88);
CLAP_SIZE(clap_plugin, 48, 96);

CLAP_LAYOUT(clap_host, host_data, 12, 16);
CLAP_LAYOUT(clap_host, version, 28, 48);
CLAP_LAYOUT(clap_host, get_extension, 32, 56);
CLAP_LAYOUT(clap_host, request_callback, 44, 80);
CLAP_SIZE(clap_host, 48, 88);

CLAP_LAYOUT(clap_event_header, time, 4, 4);
CLAP_LAYOUT(clap_event_header, space_id, 8, 8);
CLAP_LAYOUT(clap_event_header, type, 10, 10);
CLAP_LAYOUT(clap_event_header, flags, 12, 12);
CLAP_SIZE(clap_event_header, 16, 16);
CLAP_LAYOUT(clap_event_param_value, param_id, 16, 16);
CLAP_LAYOUT(clap_event_param_value, cookie, 20, 24);
CLAP_LAYOUT(clap_event_param_value, note_id, 24, 32);
CLAP_LAYOUT(clap_event_param_value, port_index, 28, 36);
CLAP_LAYOUT(clap_event_param_value, channel, 30, 38);
CLAP_LAYOUT(clap_event_param_value, key, 32, 40);
CLAP_LAYOUT(clap_event_param_value, value, 40, 48);
CLAP_SIZE(clap_event_param_value, 48, 56);
CLAP_LAYOUT(clap_event_param_gesture, param_id, 16, 16);
CLAP_SIZE(clap_event_param_gesture, 20, 20);
CLAP_SIZE(clap_input_events, 12, 24);
CLAP_SIZE(clap_output_events, 8, 16);

CLAP_LAYOUT(clap_audio_buffer, channel_count, 8, 16);
CLAP_LAYOUT(clap_audio_buffer, latency, 12, 20);
CLAP_LAYOUT(clap_audio_buffer, constant_mask, 16, 24);
CLAP_SIZE(clap_audio_buffer, 24, 32);
CLAP_LAYOUT(clap_process, frames_count, 8, 8);
CLAP_LAYOUT(clap_process, transport, 12, 16);
CLAP_LAYOUT(clap_process, audio_inputs, 16, 24);
CLAP_LAYOUT(clap_process, audio_outputs, 20, 32);
CLAP_LAYOUT(clap_process, audio_inputs_count, 24, 40);
CLAP_LAYOUT(clap_process, audio_outputs_count, 28, 44);
CLAP_LAYOUT(clap_process, in_events, 32, 48);
CLAP_LAYOUT(clap_process, out_events, 36, 56);
CLAP_SIZE(clap_process, 40, 64);

CLAP_LAYOUT(clap_audio_port_info, name, 4, 4);
CLAP_LAYOUT(clap_audio_port_info, flags, 260, 260);
CLAP_LAYOUT(clap_audio_port_info, channel_count, 264, 264);
CLAP_LAYOUT(clap_audio_port_info, port_type, 268, 272);
CLAP_LAYOUT(clap_audio_port_info, in_place_pair, 272, 280);
CLAP_SIZE(clap_audio_port_info, 276, 288);
CLAP_SIZE(clap_plugin_audio_ports, 8, 16);

CLAP_LAYOUT(clap_param_info, flags, 4, 4);
CLAP_LAYOUT(clap_param_info, cookie, 8, 8);
CLAP_LAYOUT(clap_param_info, name, 12, 16);
CLAP_LAYOUT(clap_param_info, module, 268, 272);
CLAP_LAYOUT(clap_param_info, min_value, 1296, 1296);
CLAP_LAYOUT(clap_param_info, max_value, 1304, 1304);
CLAP_LAYOUT(clap_param_info, default_value, 1312, 1312);
CLAP_SIZE(clap_param_info, 1320, 1320);
CLAP_SIZE(clap_plugin_params, 24, 48);
CLAP_SIZE(clap_host_params, 12, 24);

CLAP_SIZE(clap_istream, 8, 16);
CLAP_SIZE(clap_ostream, 8, 16);
CLAP_SIZE(clap_plugin_state, 8, 16);
CLAP_LAYOUT(clap_plugin_state, load, 4, 8);
CLAP_SIZE(clap_host_state, 4, 8);
CLAP_LAYOUT(clap_istream, read, 4, 8);
CLAP_LAYOUT(clap_ostream, write, 4, 8);
CLAP_SIZE(clap_plugin_render, 8, 16);
CLAP_SIZE(clap_host_thread_check, 8, 16);

CLAP_LAYOUT(clap_window, win32, 4, 8);
CLAP_SIZE(clap_window, 8, 16);
CLAP_LAYOUT(clap_gui_resize_hints, preserve_aspect_ratio, 2, 2);
CLAP_LAYOUT(clap_gui_resize_hints, aspect_ratio_width, 4, 4);
CLAP_SIZE(clap_gui_resize_hints, 12, 12);
CLAP_SIZE(clap_plugin_gui, 60, 120);
CLAP_SIZE(clap_host_gui, 20, 40);

#undef CLAP_LAYOUT
#undef CLAP_SIZE
