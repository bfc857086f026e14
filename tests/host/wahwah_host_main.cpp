// wahwah-host: loads the plug-in the way a host does and reports on it.
//   wahwah-host info [DLL]   the AEffect record, the 14 parameters and the program name
//   wahwah-host show [--seconds N] [--screenshot FILE.bmp] [DLL]
//                            opens the editor in a window (until closed, or for N seconds) while
//                            audio runs through the effect, optionally saving what the screen
//                            shows of it at the end (read from the screen, nothing redrawn)
//   wahwah-host menu [DLL]   opens the editor, presses Presets and prints the menu it shows
//                            (what a user would find in an installed plug-in's preset library)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <string>

#include "editor_host.h"
#include "modal_ui.h"
#include "vst_host.h"

namespace {

// Returns 2, so a script can tell a wrong command line from a run that failed, which returns 1.
// The text goes to stderr and leaves stdout to the reports.
int usage() {
  std::fprintf(stderr,
               "usage: wahwah-host info [DLL]\n"
               "       wahwah-host show [--seconds N] [--screenshot FILE.bmp] [DLL]\n"
               "       wahwah-host menu [DLL]\n");
  return 2;
}

// Takes the bytes from the highest down, so 0x41424344 gives "ABCD". The mask drops the sign bits
// that the shift of a negative value brings in.
std::string fourChars(int32_t v) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  return s;
}

int info(const std::string& path) {
  testhost::PluginLibrary library;
  if (!library.load(path)) {
    std::fprintf(stderr, "wahwah-host: %s\n", library.error().c_str());
    return 1;
  }
  testhost::HostedEffect host(library);
  AEffect* e = host.effect();
  if (!e) {
    std::fprintf(stderr, "wahwah-host: the plug-in's entry point returned null\n");
    return 1;
  }
  host.startUp();
  std::printf("plug-in      %s\n", path.c_str());
  std::printf("entry        %s\n",
              library.exported("VSTPluginMain") ? "VSTPluginMain, main" : "main");
  std::printf("magic        %s\n", fourChars(e->magic).c_str());
  std::printf("uniqueID     %s\n", fourChars(e->uniqueID).c_str());
  std::printf("version      %d\n", e->version);
  std::printf("flags        %d (editor %s, mono %s, replacing %s)\n", e->flags,
              e->flags & effFlagsHasEditor ? "yes" : "no",
              e->flags & effFlagsCanMono ? "yes" : "no",
              e->flags & effFlagsCanReplacing ? "yes" : "no");
  std::printf("inputs       %d\noutputs      %d\n", e->numInputs, e->numOutputs);
  std::printf("programs     %d\nparameters   %d\n", e->numPrograms, e->numParams);
  std::printf("identify     %s\n",
              fourChars(static_cast<int32_t>(host.dispatch(effIdentify))).c_str());
  std::printf("program      \"%s\"\n", host.programName().c_str());
  std::printf("\n  #  %-10s %-10s %-6s %s\n", "name", "display", "label", "value");
  for (int i = 0; i < e->numParams; ++i)
    std::printf(" %2d  %-10s %-10s %-6s %.6f\n", i, host.paramName(i).c_str(),
                host.paramDisplay(i).c_str(), host.paramLabel(i).c_str(),
                static_cast<double>(e->getParameter(e, i)));
  return 0;
}

// A few seconds of a plucked-ish test tone, so the meters have something to show.
void feedAudio(testhost::HostedEffect& host, unsigned& phase) {
  // 512 frames match the default block size of startUp(). The output vectors start empty, and what
  // comes back in them is dropped.
  std::vector<float> l(512), r(512), ol, orr;
  for (size_t i = 0; i < l.size(); ++i, ++phase) {
    const double t = phase / 44100.0;
    // The envelope falls in a straight line from 0.8 to 0 over 22050 samples, half a second, and
    // then starts again. By then the left tone has run 55 cycles and the right one 82.5, so both
    // are near zero at the jump. The caller keeps phase, which carries the sines on from block to
    // block.
    const double env = 0.8 * (1.0 - (phase % 22050) / 22050.0);
    l[i] = static_cast<float>(env * std::sin(2 * 3.14159265 * 110.0 * t));
    r[i] = static_cast<float>(env * std::sin(2 * 3.14159265 * 165.0 * t));
  }
  host.processReplacing(l, r, ol, orr);
}

int show(const std::string& path, int seconds, const std::string& screenshot) {
  testhost::PluginLibrary library;
  if (!library.load(path)) {
    std::fprintf(stderr, "wahwah-host: %s\n", library.error().c_str());
    return 1;
  }
  testhost::HostedEffect host(library);
  if (!host.effect()) {
    std::fprintf(stderr, "wahwah-host: the plug-in's entry point returned null\n");
    return 1;
  }
  host.startUp();
  if (!(host.effect()->flags & effFlagsHasEditor)) {
    std::fprintf(stderr, "wahwah-host: this build of the plug-in has no editor\n");
    return 1;
  }
  testhost::EditorHost editor(host);
  if (!editor.open()) {
    std::fprintf(stderr, "wahwah-host: the editor did not open\n");
    return 1;
  }
  unsigned phase = 0;
  const DWORD start = GetTickCount();
  // Each round feeds one block and handles messages for 11 ms. 512 samples at 44100 Hz last about
  // 11.6 ms, so the audio runs at roughly real time. Closing the window ends the loop.
  while (IsWindow(editor.frame())) {
    feedAudio(host, phase);
    editor.pumpFor(11);
    // Unsigned subtraction stays right when the tick count wraps past 32 bits between start and
    // now.
    const DWORD elapsed = GetTickCount() - start;
    if (seconds > 0 && elapsed >= static_cast<DWORD>(seconds) * 1000) break;
  }
  // The picture needs a live window. If the user has closed it before the time was up, nothing is
  // saved and the result is still 0.
  if (!screenshot.empty() && IsWindow(editor.frame())) {
    if (!testhost::saveBmp(editor.captureEditor(), screenshot)) {
      std::fprintf(stderr, "wahwah-host: cannot write %s\n", screenshot.c_str());
      return 1;
    }
    std::printf("wahwah-host: saved %s\n", screenshot.c_str());
  }
  return 0;
}

int presetsMenu(const std::string& path) {
  testhost::PluginLibrary library;
  if (!library.load(path)) {
    std::fprintf(stderr, "wahwah-host: %s\n", library.error().c_str());
    return 1;
  }
  testhost::HostedEffect host(library);
  if (!host.effect() || !(host.effect()->flags & effFlagsHasEditor)) {
    std::fprintf(stderr, "wahwah-host: no editor to open\n");
    return 1;
  }
  host.startUp();
  testhost::EditorHost editor(host);
  if (!editor.open()) {
    std::fprintf(stderr, "wahwah-host: the editor did not open\n");
    return 1;
  }
  HWND button = editor.control(10115);  // Presets
  if (!button) {
    std::fprintf(stderr, "wahwah-host: the editor has no Presets button\n");
    return 1;
  }
  std::vector<testhost::MenuEntry> seen;
  testhost::ModalUi ui;
  // Set up before the click, because a popup menu runs its own message loop and SendMessageA may
  // not return until the menu is closed.
  ui.menu({}, &seen);  // read the menu, then close it without a choice
  testhost::activate(editor.frame());
  // Press and release are at the same point near the button's corner. MK_LBUTTON is left out of
  // the release, as the button is no longer down by then.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  if (!ui.waitDone(5000)) {
    std::fprintf(stderr, "wahwah-host: no presets menu appeared\n");
    return 1;
  }
  editor.pump();
  std::fputs(testhost::menuOutline(seen).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  // The default when no DLL is named. If several are given, the last one wins.
  std::string dll = testhost::pluginBesideProgram();
  std::string screenshot;
  int seconds = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option counts only when a value follows. "--seconds" as the last argument falls through
    // to the "--" test and ends in the usage text. Text that is not a number becomes 0 in atoi,
    // which means no time limit.
    if (arg == "--seconds" && i + 1 < argc)
      seconds = std::atoi(argv[++i]);
    else if (arg == "--screenshot" && i + 1 < argc)
      screenshot = argv[++i];
    else if (arg.rfind("--", 0) == 0)
      return usage();
    else
      dll = arg;
  }
  if (command == "info") return info(dll);
  if (command == "show") return show(dll, seconds, screenshot);
  if (command == "menu") return presetsMenu(dll);
  return usage();
}
