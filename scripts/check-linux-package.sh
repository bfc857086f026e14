#!/usr/bin/env bash
# Checks the Linux tarball that scripts/package.sh makes: it holds the release builds from
# dist/linux-x86_64 (never the sanitizer build, which aborts inside a host), the plug-in loads
# with dlopen and exports its entry point only, and the renderer runs from the unpacked folder.
# Exit status 0 when every check holds.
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
render=$dir/wahwah-render

check "the tarball holds the plug-in, the renderer, the factory presets and a read-me" \
  equals "$(tar tzf "$tarball" | sort | tr '\n' ' ')" \
  "$name/ $name/README.txt $name/kvWahwahFactoryPresets.ini $name/kvWahwahVST.so $name/wahwah-render "
for f in kvWahwahVST.so wahwah-render; do
  check "$f is the one in dist/linux-x86_64" cmp -s "$dir/$f" "dist/linux-x86_64/$f"
  check "$f is the release build" cmp -s "$dir/$f" "build/native-release/bin/$f"
  check "$f carries no sanitizer runtime" \
    equals "$(nm -D "$dir/$f" | grep -c -E '__(a|ub)san_')" 0
done
check "the renderer is executable" test -x "$render"
check "the plug-in exports VSTPluginMain and main only" \
  equals "$(nm -D --defined-only "$so" | awk '{print $3}' | sort | tr '\n' ' ')" "VSTPluginMain main "
if [ -x "$loader" ]; then
  check "a host loads the plug-in with dlopen and opens an instance" \
    env WAHWAH_PLUGIN="$so" "$loader" --gtest_brief=1
else
  check "$loader is built" false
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
for f in "$so" "$render"; do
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
