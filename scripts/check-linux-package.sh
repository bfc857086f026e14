#!/usr/bin/env bash
# Checks the Linux tarball that scripts/package.sh makes: it holds the release builds from
# dist/linux-x86_64 (never the sanitizer build, which aborts inside a host), the VST 2 plug-in,
# the VST 3 bundle and the CLAP file each load with dlopen and export their entry points only,
# and the renderer runs from the unpacked folder. Exit status 0 when every check holds.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$(pwd)
version=$(sed -n 's/^project(kvWahwah VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=kvWahwah-$version-linux-x86_64
tarball=$root/dist/$name.tar.gz
loader=$root/build/native-release/bin/test_shared_library
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "  ok   $what"; else
    echo "  FAIL $what"
    failures=$((failures + 1))
  fi
}
equals() { [ "$1" = "$2" ] || {
  echo "       got '$1', expected '$2'"
  return 1
}; }

if [ ! -f "$tarball" ]; then
  echo "check-linux-package: $tarball is missing: run scripts/build.sh first"
  exit 1
fi
tar xzf "$tarball" -C "$work" || exit 1
dir=$work/$name
so=$dir/kvWahwahVST.so
vst3_binary=kvWahwah.vst3/Contents/x86_64-linux/kvWahwah.so
vst3=$dir/$vst3_binary
clap=$dir/kvWahwah.clap
render=$dir/wahwah-render

check "the tarball holds the three plug-ins, the renderer, the factory presets and a read-me" \
  equals "$(tar tzf "$tarball" | LC_ALL=C sort | tr '\n' ' ')" \
  "$name/ $name/README.txt $name/kvWahwah.clap $name/kvWahwah.vst3/ $name/kvWahwah.vst3/Contents/ \
$name/kvWahwah.vst3/Contents/x86_64-linux/ $name/$vst3_binary \
$name/kvWahwahFactoryPresets.ini $name/kvWahwahVST.so $name/wahwah-render "
for f in kvWahwahVST.so "$vst3_binary" kvWahwah.clap wahwah-render; do
  check "$f is the one in dist/linux-x86_64" cmp -s "$dir/$f" "dist/linux-x86_64/$f"
  check "$f is the release build" cmp -s "$dir/$f" "build/native-release/bin/$f"
  check "$f carries no sanitizer runtime" \
    equals "$(nm -D "$dir/$f" | grep -c -E '__(a|ub)san_')" 0
done
check "the renderer is executable" test -x "$render"
exports() { nm -D --defined-only "$1" | awk '{print $3}' | LC_ALL=C sort | tr '\n' ' '; }
check "the plug-in exports VSTPluginMain and main only" equals "$(exports "$so")" "VSTPluginMain main "
check "the VST 3 module exports GetPluginFactory, ModuleEntry and ModuleExit only" \
  equals "$(exports "$vst3")" "GetPluginFactory ModuleEntry ModuleExit "
check "the CLAP file exports clap_entry only" equals "$(exports "$clap")" "clap_entry "
if [ -x "$loader" ]; then
  check "a host loads the plug-in with dlopen and opens an instance" \
    env WAHWAH_PLUGIN="$so" "$loader" --gtest_brief=1
else
  check "$loader is built" false
fi

# What a VST 3 and a CLAP host do first with a module, through our own declarations of the two
# interfaces: open it, enter it, read its factory, and for VST 3 create the processor.
cat >"$work/probe.cpp" <<'PROBE'
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "clap_api.h"
#include "vst3_api.h"

static int fail(const char* what) {
  std::printf("%s\n", what);
  return 1;
}

static int probeVst3(void* lib) {
  auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(lib, "ModuleEntry"));
  auto exit = reinterpret_cast<bool (*)()>(dlsym(lib, "ModuleExit"));
  auto getFactory = reinterpret_cast<vst3::IPluginFactory* (*)()>(dlsym(lib, "GetPluginFactory"));
  if (!entry || !exit || !getFactory) return fail("an entry point is missing");
  if (!entry(lib)) return fail("ModuleEntry refused");
  vst3::IPluginFactory* factory = getFactory();
  if (!factory) return fail("no factory");
  vst3::PFactoryInfo info{};
  vst3::PClassInfo cls{};
  if (factory->getFactoryInfo(&info) != vst3::kResultOk) return fail("no factory info");
  if (factory->countClasses() < 1 || factory->getClassInfo(0, &cls) != vst3::kResultOk)
    return fail("no class");
  std::printf("%s %s %s\n", info.vendor, cls.name, cls.category);
  void* component = nullptr;
  if (factory->createInstance(cls.cid, vst3::kIComponentIid.bytes, &component) != vst3::kResultOk ||
      !component)
    return fail("the processor cannot be created");
  static_cast<vst3::FUnknown*>(component)->release();
  factory->release();
  return exit() ? 0 : fail("ModuleExit refused");
}

static int probeClap(void* lib, const char* path) {
  auto entry = static_cast<const clap_plugin_entry*>(dlsym(lib, "clap_entry"));
  if (!entry) return fail("clap_entry is missing");
  if (!entry->init(path)) return fail("init refused");
  auto factory = static_cast<const clap_plugin_factory*>(entry->get_factory(kClapPluginFactoryId));
  if (!factory || factory->get_plugin_count(factory) != 1) return fail("no plug-in factory");
  const clap_plugin_descriptor* desc = factory->get_plugin_descriptor(factory, 0);
  if (!desc) return fail("no descriptor");
  std::printf("%u.%u %s %s %s\n", entry->clap_version.major, entry->clap_version.minor, desc->id,
              desc->name, desc->vendor);
  entry->deinit();
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: probe vst3|clap LIBRARY");
  void* lib = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
  if (!lib) return fail(dlerror());
  const int status = std::strcmp(argv[1], "vst3") == 0 ? probeVst3(lib) : probeClap(lib, argv[2]);
  dlclose(lib);
  return status;
}
PROBE
if c++ -std=c++17 -Wall -Ivst3 -Iclap "$work/probe.cpp" -o "$work/probe" -ldl 2>"$work/probe.log"; then
  check "a VST 3 host loads the bundle's module and creates the processor" \
    equals "$("$work/probe" vst3 "$vst3")" "Palvero kv:Wahwah Audio Module Class"
  check "a CLAP host loads the CLAP file and finds its one plug-in" \
    equals "$("$work/probe" clap "$clap" | cut -d' ' -f2-)" "com.palvero.kvwahwah kv:Wahwah Palvero"
else
  cat "$work/probe.log"
  check "the probe builds" false
fi
check "the renderer answers --help" "$render" --help >/dev/null
mkdir -p "$work/demo"
(cd "$dir" && ./wahwah-render --out-dir "$work/demo" >"$work/render.log" 2>&1)
check "the renderer renders the demo" test -s "$work/demo/demo-triggered.wav"
check "the renderer lists the factory presets of the tarball" \
  equals "$("$render" --list-presets "$dir/kvWahwahFactoryPresets.ini" | wc -l)" \
  "$(grep -c '^\[Preset' "$dir/kvWahwahFactoryPresets.ini")"

# The read-me's commands, from the unpacked folder, with the demo's input as in.wav.
cp "$work/demo/demo-input.wav" "$dir/in.wav"
mkdir -p "$work/home"
grep -E '^  (\./|mkdir )' "$dir/README.txt" >"$work/readme-commands"
check "the read-me shows commands" test -s "$work/readme-commands"
while read -r command; do
  (cd "$dir" && HOME=$work/home bash -c "$command") </dev/null >"$work/command.log" 2>&1
  check "the read-me's $command" equals "$?" 0
done <"$work/readme-commands"

# What the read-me promises about the system the files need.
glibc() { objdump -T "$1" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1; }
glibcxx() { objdump -T "$1" | grep -o 'GLIBCXX_[0-9.]*' | sed 's/GLIBCXX_//' | sort -V | tail -n 1; }
promised=$(sed -n 's/.*glibc \([0-9.]*\).*/\1/p' "$dir/README.txt" | head -n 1)
for f in "$so" "$vst3" "$clap" "$render"; do
  check "$(basename "$f") needs no glibc newer than the read-me's $promised" \
    equals "$(printf '%s\n%s\n' "$(glibc "$f")" "$promised" | sort -V | tail -n 1)" "$promised"
  # GLIBCXX 3.4.29 is GCC 11's libstdc++.
  check "$(basename "$f") needs no libstdc++ newer than GCC 11's" \
    equals "$(printf '%s\n3.4.29\n' "$(glibcxx "$f")" | sort -V | tail -n 1)" 3.4.29
done

if [ "$failures" -gt 0 ]; then
  echo "check-linux-package: $failures checks failed"
  exit 1
fi
echo "check-linux-package: all checks passed"
