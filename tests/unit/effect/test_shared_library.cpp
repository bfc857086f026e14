// The Linux build of the plug-in, loaded as a Linux host loads it: the one beside the test, or
// the one named by $WAHWAH_PLUGIN (the copy that ships, checked by scripts/check-linux-package.sh).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "vst2.h"

namespace {

intptr_t host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(SharedLibrary, ExportsOneEntryPointUnderBothNames) {
  const char* path = std::getenv("WAHWAH_PLUGIN");
  void* lib = dlopen(path && *path ? path : WAHWAH_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using Entry = AEffect* (*)(audioMasterCallback);
  auto vstMain = reinterpret_cast<Entry>(dlsym(lib, "VSTPluginMain"));
  auto oldMain = reinterpret_cast<Entry>(dlsym(lib, "main"));
  ASSERT_NE(vstMain, nullptr);
  EXPECT_EQ(vstMain, oldMain);
  // Nothing else leaves the library.
  EXPECT_EQ(dlsym(lib, "createWahwahInstance"), nullptr);

  AEffect* e = vstMain(host);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_EQ(e->flags, 24);
  EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0), 1);
  dlclose(lib);
}

}  // namespace
