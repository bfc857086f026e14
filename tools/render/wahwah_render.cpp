// wahwah-render: runs a WAV file through the effect, or renders the built-in demo in each mode.
//
//   wahwah-render [options] IN.wav OUT.wav
//   wahwah-render [options] [--out-dir DIR]        (the demo)
//   wahwah-render [options] --signal NAME OUT.wav  (a built-in signal)
//   wahwah-render --list-presets FILE
//
// The output is written to a temporary file beside the target and renamed into place only when
// it is complete, so an error never leaves a partial file behind.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "demo_signal.h"
#include "level_meter.h"
#include "render_options.h"
#include "render_presets.h"
#include "wah_engine.h"

namespace {

const char kUsage[] =
    "usage: wahwah-render [options] IN.wav OUT.wav\n"
    "       wahwah-render [options] [--out-dir DIR]   (no files: render the demo)\n"
    "       wahwah-render [options] --signal NAME OUT.wav\n"
    "       wahwah-render --list-presets FILE         (the presets of a preset file)\n"
    "\n"
    "Runs IN.wav (mono or stereo, at its own sample rate of 1000 Hz or more) through kv:Wahwah\n"
    "with the default program and writes OUT.wav as 32-bit float. Mono input is processed on\n"
    "both channels.\n"
    "Without files, renders a few seconds of plucked chords in each mode into DIR (default .):\n"
    "demo-input.wav, demo-manual.wav (Wah moving), demo-auto.wav, demo-triggered.wav.\n"
    "\n"
    "options:\n"
    "  --set \"Name=value\"   set a parameter in its own unit, e.g. --set \"Low Freq=500\",\n"
    "                       --set \"High Freq=2.2 kHz\", --set Mode=Triggered,\n"
    "                       --set \"Low Gain=-1.5 dB\", --set Attack=0.1s (repeatable)\n"
    "  --automate \"Name=time:value,...\"\n"
    "                       move a parameter over time, in straight lines between the points,\n"
    "                       as a host's automation does, e.g. a pedal sweep in Manual mode:\n"
    "                       --automate \"Wah=0s:0,2s:100,4s:0\". Times in seconds (2, 2.5s) or\n"
    "                       milliseconds (500ms), never going back; two points at one time make\n"
    "                       a jump. The value is sent every 32 frames; before the first point\n"
    "                       the first value holds, after the last the last. Files only, not the\n"
    "                       demo (repeatable, one lane per parameter)\n"
    "  --data \"a,b,...\"     apply a data string: the 14 parameter integers, comma-separated\n"
    "  --preset-file FILE   the preset file that --preset takes its presets from\n"
    "  --preset NAME        apply a preset of that file as the plug-in does: \"Bank/Name\", or\n"
    "                       the name alone when no other preset has it (--set applies after it;\n"
    "                       the demo still sets Mode for each of its files)\n"
    "  --list-presets FILE  print the presets of FILE, one \"Bank/Name\" a line, and exit\n"
    "  --signal NAME        a built-in signal in place of IN.wav (6 s, 44100 Hz, stereo, peaking\n"
    "                       at -1 dBFS): guitar, drums or bass; without OUT.wav, the demo of it\n"
    "  --levels             print the peak and RMS level of the input and the output of a\n"
    "                       render (dBFS, both channels together, beyond 0 dBFS too)\n"
    "  --block N            frames per processing block (default 512, at most 65536)\n"
    "  --print-sweep        print where the filter is after every 32 frames: the time in\n"
    "                       seconds, the sweep position (0 Low .. 1 High) the effect reports\n"
    "                       and the band-pass centre in Hz (file renders)\n"
    "  --out-dir DIR        folder for the demo files\n"
    "  --help               this text\n";

constexpr int kMaxBlock = 65536;
// Frames between two automation values: what hosts commonly send, and fine enough that a ramp
// over a second moves in steps of less than one Wah unit per value.
constexpr int kAutomationStep = 32;

// The temporary file being written, removed if the program is interrupted.
char gPartialPath[4096] = "";

// Restoring the default action and raising the signal again makes the process end by that signal,
// so the caller sees an interruption and not a normal exit.
void removePartial(int sig) {
  if (gPartialPath[0]) unlink(gPartialPath);
  signal(sig, SIG_DFL);
  raise(sig);
}

struct Options {
  std::vector<ParamSetting> settings;
  std::vector<Automation> lanes;
  bool printSweep = false;
  bool haveData = false;
  int data[kNumParams] = {};
  std::string presetFile, presetName;
  bool haveSignal = false;
  DemoSignal signal = DemoSignal::Guitar;
  bool levels = false;
  int block = 512;
  std::string outDir = ".";
  std::vector<std::string> files;
};

// A float WAV file that appears under its name only once commit() succeeds.
class WavWriter {
 public:
  // Only one writer may be open at a time, because the temporary name lives in the single global
  // gPartialPath, where the signal handler can reach it.
  bool open(const std::string& target, int rate, int channels, std::string& error) {
    path = target;
    // The suffix and the terminator need 8 bytes, so 16 leaves room to spare: the longest target
    // accepted is 4080 characters.
    if (path.size() + 16 > sizeof gPartialPath) {
      error = "output path too long: " + target;
      return false;
    }
    // Placing the temporary file in the target's own folder keeps both on one file system, which
    // rename needs. mkstemp then replaces the X's in this buffer, so it holds the real name
    // afterwards.
    std::snprintf(gPartialPath, sizeof gPartialPath, "%s.XXXXXX", target.c_str());
    const int fd = mkstemp(gPartialPath);
    if (fd < 0) {
      error = "cannot create a file beside " + target + ": " + std::strerror(errno);
      // No file was made, so the name is cleared to keep discard() and the signal handler from
      // unlinking it.
      gPartialPath[0] = 0;
      return false;
    }
    // mkstemp makes the file private; the result gets the permissions of any new file.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old value is put back at once.
    umask(mask);
    // With a mask of 022, for example, this gives 0644.
    fchmod(fd, 0666 & ~mask);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // SF_TRUE hands the descriptor to libsndfile, so sf_close also closes it.
    file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
      error = std::string("cannot write ") + target + ": " + sf_strerror(nullptr);
      close(fd);
      discard();
      return false;
    }
    return true;
  }
  // Counts frames, not samples: a stereo frame is two floats. A short write counts as failure.
  bool write(const float* interleaved, sf_count_t frames) {
    return sf_writef_float(file, interleaved, frames) == frames;
  }
  // Closing comes before renaming because sf_close completes the file; the target name must not
  // point to it earlier.
  bool commit(std::string& error) {
    const int closed = sf_close(file);
    // The handle is gone even when closing reports an error, so it is cleared before discard()
    // could close it a second time.
    file = nullptr;
    if (closed != 0 || std::rename(gPartialPath, path.c_str()) != 0) {
      error = "cannot finish " + path + ": " + std::strerror(errno);
      discard();
      return false;
    }
    // The file now belongs to the target name; with this cleared, the destructor and the signal
    // handler have nothing to remove.
    gPartialPath[0] = 0;
    return true;
  }
  // Can be called in any state, also twice or after commit(), when it does nothing. The destructor
  // relies on this, so an early return in a caller drops the unfinished file.
  void discard() {
    if (file) sf_close(file);
    file = nullptr;
    if (gPartialPath[0]) unlink(gPartialPath);
    gPartialPath[0] = 0;
  }
  ~WavWriter() { discard(); }

 private:
  std::string path;
  SNDFILE* file = nullptr;
};

void printLevels(const LevelMeter& in, const LevelMeter& out) {
  std::printf("input  peak %+7.2f dBFS  RMS %+7.2f dBFS\n", in.peakDb(), in.rmsDb());
  std::printf("output peak %+7.2f dBFS  RMS %+7.2f dBFS\n", out.peakDb(), out.rmsDb());
}

struct Instance {
  WahEngine fx;
  // Automation values come as a VST 2 host's would, normalized.
  void automate(int index, float value) { fx.setParameter(index, normalizedToInt(index, value)); }
  void setUp(const Options& o, float rate, int mode = -1) {
    fx.prepare(rate, o.block);
    if (o.haveData)
      for (int i = 0; i < kNumParams; ++i) fx.setParameter(i, o.data[i]);
    for (const ParamSetting& s : o.settings) fx.setParameter(s.index, s.integer);
    if (mode >= 0) fx.setParameter(kParamMode, mode);
    // The render starts where the automation starts, as playback from the top of a song does.
    for (const Automation& lane : o.lanes) automate(lane.index, automationValue(lane, 0.0));
    fx.reset();
  }
  void process(float* l, float* r, float* outL, float* outR, int n) {
    const float* ins[2] = {l, r};
    float* outs[2] = {outL, outR};
    fx.process(ins, outs, n);
  }
};

class Progress {
 public:
  // The bar is drawn only when stderr is a terminal and the input is longer than ten seconds, at
  // 44100 Hz more than 441000 frames. This also keeps `total` above zero for the division in
  // update().
  Progress(sf_count_t frames, int rate)
      : total(frames), shown(isatty(2) && frames > sf_count_t{10} * rate) {}
  void update(sf_count_t done) {
    if (!shown) return;
    const int percent = static_cast<int>(done * 100 / total);
    // Small blocks would otherwise redraw the same bar many times.
    if (percent == last) return;
    last = percent;
    char bar[41];
    // At 37 percent, 37 * 40 / 100 gives 14, so 14 marks are followed by 26 dashes.
    for (int i = 0; i < 40; ++i) bar[i] = i < percent * 40 / 100 ? '#' : '-';
    bar[40] = 0;
    std::fprintf(stderr, "\r[%s] %3d%%", bar, percent);
    if (done >= total) std::fputc('\n', stderr);
  }

 private:
  sf_count_t total;
  bool shown;
  int last = -1;
};

// The sweep position the effect reports for the last frame processed, and the band-pass centre
// that goes with it (between the two frequencies as the engine keeps them below Nyquist).
void printSweep(const WahEngine& fx, sf_count_t frames, float rate) {
  const double w = fx.meters().sweepValue.load(std::memory_order_relaxed);
  auto usable = [&](int f) { return std::clamp(static_cast<double>(f), 1.0, 0.49 * rate); };
  const double low = usable(fx.parameter(kParamLowFreq));
  const double high = usable(fx.parameter(kParamHighFreq));
  std::printf("%.4f %.4f %.0f\n", static_cast<double>(frames) / rate, w, low + w * (high - low));
}

int renderFile(const Options& o) {
  const std::string& inPath = o.files[0];
  const std::string& outPath = o.files[1];
  SF_INFO info{};
  SNDFILE* in = sf_open(inPath.c_str(), SFM_READ, &info);
  if (!in) {
    std::fprintf(stderr, "wahwah-render: cannot read %s: %s\n", inPath.c_str(),
                 sf_strerror(nullptr));
    return 1;
  }
  if (info.channels != 1 && info.channels != 2) {
    std::fprintf(stderr, "wahwah-render: %s has %d channels; only mono and stereo are taken\n",
                 inPath.c_str(), info.channels);
    sf_close(in);
    return 1;
  }
  // Outside its rates the effect runs at a fallback rate: every frequency would come out wrong.
  const float rate = static_cast<float>(info.samplerate);
  if (usableSampleRate(rate) != rate) {
    std::fprintf(stderr,
                 "wahwah-render: %s is at %d Hz, a rate the effect cannot work at (it takes "
                 "1000 Hz up to 10 MHz); resample it first, e.g. sox IN.wav -r 44100 OUT.wav\n",
                 inPath.c_str(), info.samplerate);
    sf_close(in);
    return 1;
  }
  const int channels = info.channels;
  std::string error;
  WavWriter out;
  if (!out.open(outPath, info.samplerate, channels, error)) {
    std::fprintf(stderr, "wahwah-render: %s\n", error.c_str());
    sf_close(in);
    return 1;
  }
  Instance effect;
  effect.setUp(o, rate);

  const size_t block = static_cast<size_t>(o.block);
  std::vector<float> frames(block * 2), l(block), r(block), outL(block), outR(block);
  Progress progress(info.frames, info.samplerate);
  LevelMeter inLevel, outLevel;
  sf_count_t done = 0;
  for (;;) {
    const sf_count_t got = sf_readf_float(in, frames.data(), static_cast<sf_count_t>(block));
    if (got <= 0) break;
    const size_t n = static_cast<size_t>(got);
    for (size_t i = 0; i < n; ++i) {
      l[i] = frames[i * channels];
      r[i] = channels == 2 ? frames[i * 2 + 1] : l[i];
    }
    if (o.lanes.empty() && !o.printSweep) {
      effect.process(l.data(), r.data(), outL.data(), outR.data(), static_cast<int>(n));
    } else {
      for (size_t at = 0; at < n; at += kAutomationStep) {
        const size_t m = std::min(n - at, static_cast<size_t>(kAutomationStep));
        const sf_count_t frame = done + static_cast<sf_count_t>(at);
        for (const Automation& lane : o.lanes)
          effect.automate(lane.index, automationValue(lane, static_cast<double>(frame) / rate));
        effect.process(l.data() + at, r.data() + at, outL.data() + at, outR.data() + at,
                       static_cast<int>(m));
        if (o.printSweep) printSweep(effect.fx, frame + static_cast<sf_count_t>(m), rate);
      }
    }
    inLevel.add(l.data(), r.data(), n);
    outLevel.add(outL.data(), channels == 2 ? outR.data() : outL.data(), n);
    for (size_t i = 0; i < n; ++i) {
      frames[i * channels] = outL[i];
      if (channels == 2) frames[i * 2 + 1] = outR[i];
    }
    if (!out.write(frames.data(), got)) {
      std::fprintf(stderr, "wahwah-render: writing %s failed\n", outPath.c_str());
      sf_close(in);
      return 1;
    }
    done += got;
    progress.update(done);
  }
  const int readError = sf_error(in);
  sf_close(in);
  if (readError != SF_ERR_NO_ERROR) {
    std::fprintf(stderr, "wahwah-render: reading %s failed: %s\n", inPath.c_str(),
                 sf_error_number(readError));
    return 1;
  }
  if (!out.commit(error)) {
    std::fprintf(stderr, "wahwah-render: %s\n", error.c_str());
    return 1;
  }
  if (o.levels) printLevels(inLevel, outLevel);
  return 0;
}

bool writeStereo(const std::string& path, int rate, const std::vector<float>& l,
                 const std::vector<float>& r, bool announce = true) {
  std::string error;
  WavWriter w;
  std::vector<float> frames(l.size() * 2);
  for (size_t i = 0; i < l.size(); ++i) {
    frames[2 * i] = l[i];
    frames[2 * i + 1] = r[i];
  }
  if (!w.open(path, rate, 2, error) || !w.write(frames.data(), static_cast<sf_count_t>(l.size())) ||
      !w.commit(error)) {
    std::fprintf(stderr, "wahwah-render: %s\n",
                 error.empty() ? ("writing " + path + " failed").c_str() : error.c_str());
    return false;
  }
  if (announce) std::printf("%s\n", path.c_str());
  return true;
}

constexpr int kDemoRate = 44100;
constexpr double kDemoSeconds = 6.0;
// -1 dBFS: loud, as a recording normalised for mixing is, with room for a small rise.
constexpr float kSignalPeak = 0.8912509f;

StereoSignal demoInput(const Options& o) {
  if (!o.haveSignal) return pluckedChords(static_cast<float>(kDemoRate), kDemoSeconds);
  return demoSignal(o.signal, static_cast<float>(kDemoRate), kDemoSeconds, kSignalPeak);
}

int renderSignal(const Options& o) {
  StereoSignal in = demoInput(o);
  Instance effect;
  effect.setUp(o, static_cast<float>(kDemoRate));
  const size_t frames = in.left.size();
  const size_t block = static_cast<size_t>(o.block);
  std::vector<float> outL(frames), outR(frames);
  for (size_t at = 0; at < frames; at += block) {
    const size_t n = frames - at < block ? frames - at : block;
    effect.process(in.left.data() + at, in.right.data() + at, outL.data() + at, outR.data() + at,
                   static_cast<int>(n));
  }
  if (!writeStereo(o.files[0], kDemoRate, outL, outR, false)) return 1;
  if (o.levels) {
    LevelMeter inLevel, outLevel;
    inLevel.add(in.left.data(), in.right.data(), frames);
    outLevel.add(outL.data(), outR.data(), frames);
    printLevels(inLevel, outLevel);
  }
  return 0;
}

int renderDemo(const Options& o) {
  constexpr int kRate = kDemoRate;
  StereoSignal demo = demoInput(o);
  const std::string dir = o.outDir.empty() ? "." : o.outDir;
  if (!writeStereo(dir + "/demo-input.wav", kRate, demo.left, demo.right)) return 1;
  const char* names[3] = {"manual", "auto", "triggered"};
  const size_t frames = demo.left.size();
  const size_t block = static_cast<size_t>(o.block);
  for (int mode = 0; mode < 3; ++mode) {
    Instance effect;
    effect.setUp(o, static_cast<float>(kRate), mode);
    std::vector<float> outL(frames), outR(frames);
    for (size_t at = 0; at < frames; at += block) {
      const size_t n = frames - at < block ? frames - at : block;
      if (mode == kModeManual) {
        // The pedal: heel to toe and back every three seconds.
        const double phase = static_cast<double>(at % (3 * kRate)) / (3 * kRate);
        const double pedal = phase < 0.5 ? 2 * phase : 2 * (1 - phase);
        effect.fx.setParameter(kParamWah, static_cast<int>(pedal * 100 + 0.5));
      }
      effect.process(demo.left.data() + at, demo.right.data() + at, outL.data() + at,
                     outR.data() + at, static_cast<int>(n));
    }
    if (!writeStereo(dir + "/demo-" + names[mode] + ".wav", kRate, outL, outR)) return 1;
  }
  return 0;
}

bool parseArguments(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* option, std::string& v) {
      const std::string prefix = std::string(option) + "=";
      if (arg.compare(0, prefix.size(), prefix) == 0) {
        v = arg.substr(prefix.size());
        return true;
      }
      if (arg != option) return false;
      if (i + 1 >= argc) {
        std::fprintf(stderr, "wahwah-render: %s needs a value\n", option);
        std::exit(2);
      }
      v = argv[++i];
      return true;
    };
    std::string v, error;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (value("--set", v)) {
      ParamSetting s{};
      if (!parseSetting(v, s, error)) {
        std::fprintf(stderr, "wahwah-render: %s\n", error.c_str());
        return false;
      }
      o.settings.push_back(s);
    } else if (value("--automate", v)) {
      Automation lane{};
      if (!parseAutomation(v, lane, error)) {
        std::fprintf(stderr, "wahwah-render: %s\n", error.c_str());
        return false;
      }
      for (const Automation& other : o.lanes)
        if (other.index == lane.index) {
          std::fprintf(
              stderr,
              "wahwah-render: %s is automated twice; give all its points in one --automate\n",
              kParams[lane.index].name);
          return false;
        }
      o.lanes.push_back(lane);
    } else if (arg == "--print-sweep") {
      o.printSweep = true;
    } else if (value("--data", v)) {
      if (!parseDataString(v, o.data, error)) {
        std::fprintf(stderr, "wahwah-render: %s\n", error.c_str());
        return false;
      }
      o.haveData = true;
    } else if (value("--preset-file", v)) {
      o.presetFile = v;
    } else if (value("--preset", v)) {
      o.presetName = v;
    } else if (value("--list-presets", v)) {
      std::vector<RenderPreset> presets;
      if (!loadRenderPresets(v, presets, error)) {
        std::fprintf(stderr, "wahwah-render: %s\n", error.c_str());
        std::exit(1);
      }
      for (const RenderPreset& p : presets) std::printf("%s\n", p.label.c_str());
      std::exit(0);
    } else if (value("--signal", v)) {
      if (!demoSignalByName(v, o.signal)) {
        std::fprintf(stderr, "wahwah-render: no signal '%s'; there are %s\n", v.c_str(),
                     kDemoSignalNames);
        return false;
      }
      o.haveSignal = true;
    } else if (arg == "--levels") {
      o.levels = true;
    } else if (value("--block", v)) {
      if (!parseCount(v, kMaxBlock, o.block)) {
        std::fprintf(stderr, "wahwah-render: --block takes a whole number from 1 to %d\n",
                     kMaxBlock);
        return false;
      }
    } else if (value("--out-dir", v)) {
      o.outDir = v;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "wahwah-render: unknown option %s\n%s", arg.c_str(), kUsage);
      return false;
    } else {
      o.files.push_back(arg);
    }
  }
  if (o.presetName.empty() != o.presetFile.empty()) {
    std::fprintf(stderr, "wahwah-render: --preset and --preset-file go together\n");
    return false;
  }
  if (!o.presetName.empty() && o.haveData) {
    std::fprintf(stderr, "wahwah-render: give either --data or --preset, not both\n");
    return false;
  }
  if (o.levels && o.files.empty()) {
    std::fprintf(stderr, "wahwah-render: --levels measures one render: give OUT.wav\n");
    return false;
  }
  if (o.files.empty() && (!o.lanes.empty() || o.printSweep)) {
    std::fprintf(stderr, "wahwah-render: --automate and --print-sweep need IN.wav and OUT.wav\n");
    return false;
  }
  if (o.haveSignal && (!o.lanes.empty() || o.printSweep)) {
    std::fprintf(stderr, "wahwah-render: --automate and --print-sweep take IN.wav, not --signal\n");
    return false;
  }
  if (o.haveSignal && o.files.size() > 1) {
    std::fprintf(stderr, "wahwah-render: --signal takes the place of IN.wav: give OUT.wav only\n");
    return false;
  }
  if (!o.haveSignal && (o.files.size() == 1 || o.files.size() > 2)) {
    std::fprintf(stderr, "wahwah-render: give both IN.wav and OUT.wav, or neither for the demo\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseArguments(argc, argv, options)) return 2;
  if (!options.presetName.empty()) {
    // Before any output exists, so a bad preset leaves nothing behind.
    std::vector<RenderPreset> presets;
    std::string error;
    if (!loadRenderPresets(options.presetFile, presets, error)) {
      std::fprintf(stderr, "wahwah-render: %s\n", error.c_str());
      return 1;
    }
    const RenderPreset* preset = findRenderPreset(presets, options.presetName, error);
    if (!preset) {
      std::fprintf(stderr, "wahwah-render: %s\n", error.c_str());
      return 2;
    }
    std::copy(std::begin(preset->ints), std::end(preset->ints), options.data);
    options.haveData = true;
  }
  signal(SIGINT, removePartial);
  signal(SIGTERM, removePartial);
  if (options.files.empty()) return renderDemo(options);
  return options.haveSignal ? renderSignal(options) : renderFile(options);
}
