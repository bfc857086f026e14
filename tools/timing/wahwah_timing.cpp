// wahwah-timing [--rounds N] [DLL]: times the plug-in through its AEffect record the way a host
// drives it, and prints one line per figure:
//   process <mode> <frames> <ns per stereo frame>   processReplacing, 512- and 16-frame blocks
//   editor repaint <microseconds>                   one full repaint of the open editor
//   editor tick <microseconds> <percent of a core> <microseconds in the handler>
//                                                   one meter timer tick with its repaint
// Each figure is the fastest of N rounds: the machine's other work only ever adds time. Used by
// scripts/timing.sh to set the 32-bit DLL against the 64-bit one; no figure is asserted.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor_host.h"
#include "engine_golden.h"
#include "vst_host.h"

namespace {

constexpr int kMeterIntervalMs = 75;  // the editor's meter timer
constexpr UINT_PTR kMeterTimer = 1;
const char* const kModeNames[3] = {"Manual", "Auto", "Triggered"};

double nowSeconds() {
  static const double unit = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return 1.0 / static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * unit;
}

struct Signal {
  std::vector<float> left, right;
  Signal() { golden::signal(left, right); }
  int frames() const { return static_cast<int>(left.size()); }
};

// Fastest ns per frame over `rounds` of about 20 ms each, Wah moving block by block in Manual.
double timeProcessing(AEffect* e, const Signal& s, int mode, int block, int rounds) {
  e->setParameter(e, 0, static_cast<float>(mode) * 0.5f);
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
  std::vector<float> outL(static_cast<size_t>(block)), outR(static_cast<size_t>(block));
  float* outs[2] = {outL.data(), outR.data()};
  const int blocks = s.frames() / block;
  long n = 0;
  auto run = [&](long count) {
    for (long i = 0; i < count; ++i, ++n) {
      const int at = static_cast<int>(n % blocks) * block;
      float* ins[2] = {const_cast<float*>(s.left.data()) + at,
                       const_cast<float*>(s.right.data()) + at};
      if (mode == 0) {
        const long phase = n % 200;
        e->setParameter(e, 1, static_cast<float>(phase < 100 ? phase : 200 - phase) * 0.01f);
      }
      e->processReplacing(e, ins, outs, block);
    }
  };
  // As many blocks as take about 20 ms.
  long count = 16;
  for (;;) {
    const double t0 = nowSeconds();
    run(count);
    if (nowSeconds() - t0 > 0.02 || count > (1L << 28)) break;
    count *= 2;
  }
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    const double t0 = nowSeconds();
    run(count);
    const double ns = (nowSeconds() - t0) * 1e9 / (static_cast<double>(count) * block);
    if (ns < best) best = ns;
  }
  e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
  return best;
}

// Dispatches every waiting message (paints included) without idling the editor.
void drain() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void timeEditor(testhost::HostedEffect& host, const Signal& s, int rounds) {
  testhost::EditorHost editor(host);
  if (!editor.open()) {
    std::printf("editor none\n");
    return;
  }
  editor.pumpFor(200);
  HWND window = editor.editorWindow();
  AEffect* e = host.effect();
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);

  double repaint = 1e30;
  for (int r = 0; r < rounds * 4; ++r) {
    drain();
    const double t0 = nowSeconds();
    RedrawWindow(editor.frame(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const double us = (nowSeconds() - t0) * 1e6;
    if (us < repaint) repaint = us;
  }

  // A tick that has something to show: loud audio between ticks moves the meters, and every
  // other block clips, so the clip indicators change too.
  std::vector<float> quiet[2] = {s.left, s.right}, loud[2] = {s.left, s.right};
  for (std::vector<float>& channel : loud)
    for (float& v : channel) v *= 4.0f;
  std::vector<float> outL(512), outR(512);
  float* outs[2] = {outL.data(), outR.data()};
  double tick = 1e30, handler = 0.0;
  for (int r = 0; r < rounds * 4; ++r) {
    std::vector<float>* in = r % 2 ? loud : quiet;
    const int at = (r * 512) % (s.frames() - 512);
    float* ins[2] = {in[0].data() + at, in[1].data() + at};
    e->processReplacing(e, ins, outs, 512);
    drain();
    const double t0 = nowSeconds();
    SendMessageA(window, WM_TIMER, kMeterTimer, 0);
    const double t1 = nowSeconds();
    RedrawWindow(editor.frame(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const double t2 = nowSeconds();
    if ((t2 - t0) * 1e6 < tick) {
      tick = (t2 - t0) * 1e6;
      handler = (t1 - t0) * 1e6;
    }
  }
  e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
  std::printf("editor repaint %.1f\n", repaint);
  std::printf("editor tick %.1f %.4f %.1f\n", tick, tick / (kMeterIntervalMs * 1000.0) * 100.0,
              handler);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 9;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
      if (rounds < 1) rounds = 1;
    } else {
      path = argv[i];
    }
  }
  if (path.empty()) path = testhost::pluginBesideProgram();
  testhost::PluginLibrary library;
  if (!library.load(path)) {
    std::fprintf(stderr, "wahwah-timing: %s\n", library.error().c_str());
    return 1;
  }
  testhost::HostedEffect host(library);
  if (!host.effect()) {
    std::fprintf(stderr, "wahwah-timing: the plug-in's entry point returned null\n");
    return 1;
  }
  host.startUp(golden::kRate, 512);
  host.dispatch(effMainsChanged, 0, 0);
  const Signal s;
  std::printf("bits %d\n", static_cast<int>(sizeof(void*) * 8));
  for (int mode = 0; mode < 3; ++mode)
    for (int block : {512, 16})
      std::printf("process %s %d %.3f\n", kModeNames[mode], block,
                  timeProcessing(host.effect(), s, mode, block, rounds));
  std::fflush(stdout);
  timeEditor(host, s, rounds);
  return 0;
}
