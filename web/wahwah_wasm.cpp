// The engine as the web page sees it: plain C functions over the same WahEngine every edition and
// the renderer run. Audio moves through buffers inside the module's memory, so the page copies
// samples in and out and passes no pointers of its own.
#include <cstdint>
#include <cstring>
#include <new>

#include "demo_signal.h"
#include "editor_tables.h"
#include "editor_text.h"
#include "wah_engine.h"

// Kept and exported by the linker (emscripten exports what is marked used).
#define WAH_EXPORT extern "C" __attribute__((used))

namespace {

// The largest block one call processes: the renderer's default block.
constexpr int kMaxFrames = 512;

struct WebEffect {
  WahEngine fx;
  float in[2][kMaxFrames];
  float out[2][kMaxFrames];
};

// A text handed to the page; valid until the next call that returns one.
char gText[64];

bool validIndex(int index) { return isParamIndex(index); }

const RefreshGroup* groupOf(int index) {
  for (const RefreshGroup& g : kRefreshGroups)
    if (g.param == index) return &g;
  return nullptr;
}

}  // namespace

// A new effect at `rate` with the default program; null when it cannot be made.
WAH_EXPORT WebEffect* wah_create(float rate) {
  WebEffect* e = new (std::nothrow) WebEffect;
  if (!e) return nullptr;
  e->fx.prepare(rate, kMaxFrames);
  return e;
}

WAH_EXPORT void wah_destroy(WebEffect* e) { delete e; }

// As a VST 2 host's new rate: the values derived from the old one stay until the next change.
WAH_EXPORT void wah_set_sample_rate(WebEffect* e, float rate) { e->fx.setSampleRate(rate); }

// Starts the sound afresh (filters, sweep, meters), as a host does when it switches the
// effect off and on; the renderer does it once after its settings.
WAH_EXPORT void wah_reset(WebEffect* e) { e->fx.reset(); }

WAH_EXPORT void wah_set_int(WebEffect* e, int index, int value) {
  e->fx.setParameter(index, value);
}

WAH_EXPORT int wah_get_int(WebEffect* e, int index) { return e->fx.parameter(index); }

WAH_EXPORT void wah_set_bypass(WebEffect* e, int on) { e->fx.setBypass(on != 0); }

WAH_EXPORT float* wah_input(WebEffect* e, int channel) { return e->in[channel & 1]; }
WAH_EXPORT float* wah_output(WebEffect* e, int channel) { return e->out[channel & 1]; }
WAH_EXPORT int wah_max_frames() { return kMaxFrames; }

// Processes `frames` (at most wah_max_frames) from the input buffers into the output buffers.
WAH_EXPORT void wah_process(WebEffect* e, int frames) {
  if (frames < 0) frames = 0;
  if (frames > kMaxFrames) frames = kMaxFrames;
  const float* ins[2] = {e->in[0], e->in[1]};
  float* outs[2] = {e->out[0], e->out[1]};
  e->fx.process(ins, outs, frames);
}

// The shaped sweep position of the last sample: 0 at the Low setting, 1 at the High one.
WAH_EXPORT float wah_sweep(WebEffect* e) {
  return e->fx.meters().sweepValue.load(std::memory_order_relaxed);
}

// The band-pass coefficients of the last sample: b0, b1, b2 and the two feedback factors of
// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + fb1 y[n-1] + fb2 y[n-2].
WAH_EXPORT float wah_coef(WebEffect* e, int k) {
  return k >= 0 && k < 5 ? e->fx.state().coef[k] : 0.0f;
}

// --- The parameters as the panel shows them. ---

WAH_EXPORT int wah_param_count() { return kNumParams; }
WAH_EXPORT const char* wah_param_name(int index) {
  return validIndex(index) ? kParams[index].name : "";
}
WAH_EXPORT const char* wah_param_unit(int index) {
  return validIndex(index) ? kParams[index].label : "";
}
WAH_EXPORT int wah_param_min(int index) { return validIndex(index) ? kParams[index].minimum : 0; }
WAH_EXPORT int wah_param_max(int index) { return validIndex(index) ? kParams[index].maximum() : 0; }
WAH_EXPORT int wah_param_default(int index) {
  return validIndex(index) ? kParams[index].defaultInt : 0;
}
// Places behind the point that the parameter's box shows and takes.
WAH_EXPORT int wah_param_decimals(int index) {
  const RefreshGroup* g = groupOf(index);
  return g ? decimalsOfBox(g->box) : 0;
}
// The mode in which the panel enables the parameter's controls; -1 for every mode.
WAH_EXPORT int wah_param_mode(int index) {
  for (const ModeEnabled& m : kModeControls)
    if (paramOfControl(m.id) == index) return m.mode;
  return -1;
}
WAH_EXPORT const char* wah_mode_name(int mode) {
  return mode >= 0 && mode < 3 ? kModeNames[mode] : "";
}

// The value as the parameter's box shows it.
WAH_EXPORT const char* wah_format(int index, int value) {
  const RefreshGroup* g = groupOf(index);
  gText[0] = 0;
  if (g) formatValue(g->form, value, gText, sizeof gText);
  return gText;
}

// Room for a typed text, and its value read as the parameter's box reads it (not clamped).
WAH_EXPORT char* wah_text_buffer() { return gText; }
WAH_EXPORT int wah_text_room() { return static_cast<int>(sizeof gText); }
WAH_EXPORT int wah_parse(int index) {
  gText[sizeof gText - 1] = 0;
  return parseDecimal(gText, wah_param_decimals(index));
}

// --- The renderer's built-in signals. ---

// The level wahwah-render --signal gives them: -1 dBFS.
constexpr float kSignalPeak = 0.8912509f;

struct WebSignal {
  StereoSignal signal;
};

// Their names, comma-separated, in the words a user types.
WAH_EXPORT const char* wah_signal_names() { return kDemoSignalNames; }

// The signal named in the text buffer; null for a name there is none of.
WAH_EXPORT WebSignal* wah_demo_signal(float rate, double seconds) {
  gText[sizeof gText - 1] = 0;
  DemoSignal kind;
  if (!demoSignalByName(gText, kind)) return nullptr;
  WebSignal* s = new (std::nothrow) WebSignal;
  if (!s) return nullptr;
  s->signal = demoSignal(kind, rate, seconds, kSignalPeak);
  return s;
}
WAH_EXPORT int wah_signal_frames(WebSignal* s) { return s->signal.frames(); }
WAH_EXPORT const float* wah_signal_channel(WebSignal* s, int channel) {
  return channel == 0 ? s->signal.left.data() : s->signal.right.data();
}
WAH_EXPORT void wah_signal_free(WebSignal* s) { delete s; }
