// wahwah-host: loads the plug-in the way a host does and reports on it.
//   wahwah-host info [DLL]   the AEffect record, the 14 parameters and the program name
#include <cstdio>
#include <cstring>
#include <string>

#include "vst_host.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: wahwah-host info [DLL]\n");
  return 2;
}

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
  std::printf("entry        %s\n", library.exported("VSTPluginMain") ? "VSTPluginMain, main" : "main");
  std::printf("magic        %s\n", fourChars(e->magic).c_str());
  std::printf("uniqueID     %s\n", fourChars(e->uniqueID).c_str());
  std::printf("version      %d\n", e->version);
  std::printf("flags        %d (editor %s, mono %s, replacing %s)\n", e->flags,
              e->flags & effFlagsHasEditor ? "yes" : "no", e->flags & effFlagsCanMono ? "yes" : "no",
              e->flags & effFlagsCanReplacing ? "yes" : "no");
  std::printf("inputs       %d\noutputs      %d\n", e->numInputs, e->numOutputs);
  std::printf("programs     %d\nparameters   %d\n", e->numPrograms, e->numParams);
  std::printf("identify     %s\n", fourChars(static_cast<int32_t>(host.dispatch(effIdentify))).c_str());
  std::printf("program      \"%s\"\n", host.programName().c_str());
  std::printf("\n  #  %-10s %-10s %-6s %s\n", "name", "display", "label", "value");
  for (int i = 0; i < e->numParams; ++i)
    std::printf(" %2d  %-10s %-10s %-6s %.6f\n", i, host.paramName(i).c_str(),
                host.paramDisplay(i).c_str(), host.paramLabel(i).c_str(),
                static_cast<double>(e->getParameter(e, i)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  const std::string dll = argc > 2 ? argv[2] : testhost::pluginBesideProgram();
  if (command == "info") return info(dll);
  return usage();
}
