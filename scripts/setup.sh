#!/usr/bin/env bash
# Installs what building and testing kv:Wahwah needs on Debian 12 (run as root, or with sudo
# available). Does nothing when everything is present.
set -euo pipefail

packages=(
  cmake make g++ pkg-config git clang-format
  googletest libbenchmark-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 xvfb xauth x11-utils e2fsprogs
  libsndfile1-dev sox imagemagick
  libfreetype-dev fonts-dejavu-core fonts-liberation fonts-droid-fallback
  nsis fp-utils zip unzip
  clang libclang-rt-14-dev
  emscripten chromium
)

# Node.js for the browser tests: Debian's, unless a node with its npm is already there.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
elif [ "${need_update:-0}" = 1 ]; then
  $sudo apt-get update -qq
fi
# Ardour, the third-party VST 3 host of the tests, without its recommended packages (a sound
# server and the like): the tests drive its scanner and its headless session tool only.
if ! dpkg-query -W -f='${Status}' ardour 2>/dev/null | grep -q "install ok installed"; then
  echo "setup: installing ardour"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends ardour >/dev/null
fi
# The browser tests' Node packages, from their lock file.
bash "$(dirname "$0")/web-test-deps.sh"
echo "setup: all build and test packages present"
