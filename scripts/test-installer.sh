#!/usr/bin/env bash
# Installs, reinstalls and uninstalls the setup program silently in a fresh Wine prefix of its own
# (build/installer-test/prefix, never the user's or the Win32 tests' prefix), and checks the files
# (the VST 2 plug-ins in their VST folders, the VST 3 bundles and the CLAP files in the Common
# Files folders of their bitness) and the registry values of both views after each step. Needs dist/win32 and dist/win64 filled
# (scripts/build.sh), and skips with status 77 without them; builds its own setup program from
# them. Exit status 0 when every check holds. $INSTALLER_TEST_DIR moves the work folder.
set -uo pipefail
# The setup program and the hosts it is checked with open windows; on a display of their own they
# never cover, or are covered by, the windows of Win32 tests that read the screen meanwhile.
if [ -z "${INSTALLER_TEST_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  export INSTALLER_TEST_DISPLAY=own
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
cd "$(dirname "$0")/.." || exit 1
root=$(pwd)
work=${INSTALLER_TEST_DIR:-$root/build/installer-test}
vst3_arch() { if [ "$1" = 64 ]; then echo x86_64-win; else echo x86-win; fi; }
vst3_binary() { echo "kvWahwah.vst3/Contents/$(vst3_arch "$1")/kvWahwah.vst3"; }
for bits in 32 64; do
  for file in kvWahwahVST.dll "$(vst3_binary $bits)" kvWahwah.clap; do
    if [ ! -f "$root/dist/win$bits/$file" ]; then
      echo "test-installer: dist/win$bits/$file is missing: run scripts/build.sh first"
      exit 77
    fi
  done
done

export WAHWAH_WINEPREFIX=$work/prefix
. scripts/wine-env.sh
export WINEARCH=win64
for old in "$work/prefix" "$work/prefix32"; do
  if [ -d "$old" ]; then WINEPREFIX=$old wineserver -k 2>/dev/null; fi
done
rm -rf "$work"
mkdir -p "$work"

failures=0
failed_checks=()
pass() { echo "  ok   $1"; }
fail() {
  echo "  FAIL $1"
  failures=$((failures + 1))
  failed_checks+=("$1")
}
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

echo "== packaging"
cmake -DSOURCE_DIR="$root" -DOUT_DIR="$work/out" -DWORK_DIR="$work/package" -DTARBALL=OFF \
  -P installer/package.cmake >"$work/package.log" 2>&1 || {
  cat "$work/package.log"
  exit 1
}
setup=$(ls "$work"/out/kvWahwah-*-setup.exe)
factory=$work/package/kvWahwahFactoryPresets.ini
cat >"$work/class_id.cmake" <<EOF
include("$root/installer/WahwahDist.cmake")
wahwah_class_id(id "$root")
message("\${id}")
EOF
class_id=$(cmake -P "$work/class_id.cmake" 2>&1)
clsid_key="HKLM\\SOFTWARE\\Classes\\CLSID\\$class_id"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kvWahwah'

echo "== a fresh prefix"
wineboot -i >/dev/null 2>&1
wineserver -w
drive=$WINEPREFIX/drive_c
[ -d "$drive/Program Files (x86)" ] || {
  echo "test-installer: the prefix is not a 64-bit one"
  exit 1
}

# Value of a registry value, "-" when it cannot be read. Args: key, value name ("" for the
# default value), view (32 or 64).
reg_value() {
  local out
  if [ -z "$2" ]; then
    out=$(wine reg query "$1" /ve /reg:"$3" 2>/dev/null) || {
      echo -
      return
    }
  else
    out=$(wine reg query "$1" /v "$2" /reg:"$3" 2>/dev/null) || {
      echo -
      return
    }
  fi
  sed -n 's/^ .*REG_[A-Z_]* *//p' <<<"$out" | tr -d '\r' | head -n 1
}
reg_key_absent() { ! wine reg query "$1" /reg:"$2" >/dev/null 2>&1; }
same() { cmp -s "$1" "$2"; }
quietly() { "$@" >"$work/last.log" 2>&1; }
absent() { [ ! -e "$1" ]; }
not_in_log() { ! grep -qi "$@" "$work/last.log"; }
equals() { [ "$1" = "$2" ] || {
  echo "       got '$1', expected '$2'"
  return 1
}; }

# Everything one plug-in installation must hold. Args: bits, Windows folder, Unix folder.
check_installed() {
  local bits=$1 win=$2 dir=$3
  check "$bits-bit plug-in is the $bits-bit DLL" same "$dir/kvWahwahVST.dll" "$root/dist/win$bits/kvWahwahVST.dll"
  check "$bits-bit factory presets under their own name" same "$dir/kvWahwahFactoryPresets.ini" "$factory"
  if [ -f "$root/dist/win$bits/PalverokvWahwah.chm" ]; then
    check "$bits-bit help file" same "$dir/PalverokvWahwah.chm" "$root/dist/win$bits/PalverokvWahwah.chm"
  else
    check "no help file in the package, none installed" absent "$dir/PalverokvWahwah.chm"
  fi
  check "$bits-bit view PluginPath" equals "$(reg_value "$clsid_key" PluginPath "$bits")" "$win"
  check "$bits-bit view InProcserver32" equals "$(reg_value "$clsid_key\\InProcserver32" "" "$bits")" "$win\\kvWahwahVST.dll"
  local host=$root/build/win$bits/bin/wahwah-host.exe
  if [ -f "$host" ]; then
    check "$bits-bit host loads the installed plug-in" quietly wine "$host" info "$win\\kvWahwahVST.dll"
    if [ -n "${DISPLAY:-}" ]; then
      # What the user sees: the editor's Presets menu lists the factory banks.
      wine "$host" menu "$win\\kvWahwahVST.dll" >"$work/menu.log" 2>&1
      check "$bits-bit editor's presets menu shows the factory presets" \
        grep -q "^Pedal Positions >" "$work/menu.log"
    fi
  fi
}

# What the plug-in's preset library finds, in the registry view of the plug-in's bitness. Args:
# bits, Windows folder, the number of presets expected, and "save" to write the library back.
check_library() {
  local bits=$1 win=$2 count=$3 tool=$root/build/win$1/bin/wahwah-installed-presets.exe
  if [ ! -f "$tool" ]; then
    fail "$tool is missing"
    return
  fi
  wine "$tool" ${4:-} >"$work/library.log" 2>&1
  check "$bits-bit preset library loads without a message${4:+ and saves}" equals "$?" 0
  check "$bits-bit preset library finds the installed preset file" \
    equals "$(sed -n 's/^path: //p' "$work/library.log" | tr -d '\r')" "$win\\kvWahwahVST.ini"
  check "$bits-bit preset library holds $count presets" \
    equals "$(sed -n 's/^presets: //p' "$work/library.log" | tr -d '\r')" "$count"
}

check_removed() {
  local bits=$1 dir=$2
  for f in kvWahwahVST.dll kvWahwahFactoryPresets.ini PalverokvWahwah.chm; do
    check "$bits-bit $f removed" absent "$dir/$f"
  done
  check "$bits-bit view class key removed" reg_key_absent "$clsid_key" "$bits"
}

# The Common Files folder of a bitness, as a Unix path: on 64-bit Windows the 32-bit one is
# under Program Files (x86).
common_files() {
  if [ "$1" = 32 ] && [ -d "$drive/Program Files (x86)" ]; then
    echo "$drive/Program Files (x86)/Common Files"
  else
    echo "$drive/Program Files/Common Files"
  fi
}

# The VST 3 bundle and the CLAP file of one bitness in their standard folders. Args: bits.
check_editions() {
  local bits=$1 common arch
  common=$(common_files "$1")
  arch=$(vst3_arch "$bits")
  local where="$(basename "$(dirname "$common")")\\Common Files"
  local binary=$common/VST3/$(vst3_binary "$bits") files="./Contents/$arch/kvWahwah.vst3"
  check "$bits-bit VST 3 bundle in $where\\VST3" same "$binary" "$root/dist/win$bits/$(vst3_binary "$bits")"
  if [ -f "$root/dist/win$bits/PalverokvWahwah.chm" ]; then
    check "$bits-bit help beside the VST 3 binary" \
      same "$(dirname "$binary")/PalverokvWahwah.chm" "$root/dist/win$bits/PalverokvWahwah.chm"
    files="./Contents/$arch/PalverokvWahwah.chm $files"
  fi
  check "$bits-bit VST 3 bundle holds nothing else" \
    equals "$(cd "$common/VST3/kvWahwah.vst3" && find . -type f | LC_ALL=C sort | tr '\n' ' ')" "$files "
  check "$bits-bit CLAP file in $where\\CLAP" same "$common/CLAP/kvWahwah.clap" "$root/dist/win$bits/kvWahwah.clap"
}

# Args: bits, and what the check is about ("removed" or "not installed").
check_no_editions() {
  local bits=$1 common
  common=$(common_files "$1")
  check "$bits-bit VST 3 bundle $2" absent "$common/VST3/kvWahwah.vst3"
  check "$bits-bit CLAP file $2" absent "$common/CLAP/kvWahwah.clap"
}

# Runs the setup program with a command line exactly as a user types it into cmd.exe, so that
# quoting reaches it as it does on Windows.
setup_cmdline() {
  printf '@"%s" %s\r\n' "$(winepath -w "$setup")" "$1" >"$drive/run-setup.cmd"
  wine cmd /c 'C:\run-setup.cmd'
}

# Runs the uninstaller silently and waits for the copy of itself it starts.
uninstall() {
  wine "$drive/Program Files/kvWahwah/Uninstall.exe" /S
  wineserver -w
}

host64='C:\Hosts\VST64'
host32='C:\Hosts\VST32'
echo "== first install into the folders the hosts registered"
wine reg add 'HKLM\SOFTWARE\VST' /v VSTPluginsPath /t REG_SZ /d "$host64" /f /reg:64 >/dev/null
# A registered folder may end with a backslash; the plug-in's folder is stored without one.
wine reg add 'HKLM\SOFTWARE\VST' /v VSTPluginsPath /t REG_SZ /d "$host32\\" /f /reg:32 >/dev/null
wine "$setup" /S
check "setup exits with 0" equals "$?" 0
dir64=$drive/Hosts/VST64
dir32=$drive/Hosts/VST32
check_installed 64 "$host64" "$dir64"
check_installed 32 "$host32" "$dir32"
check_editions 64
check_editions 32
check "64-bit preset file starts as the factory set" same "$dir64/kvWahwahVST.ini" "$factory"
check "32-bit preset file starts as the factory set" same "$dir32/kvWahwahVST.ini" "$factory"
factory_count=$(grep -c '^\[Preset' "$factory")
check_library 64 "$host64" "$factory_count"
check_library 32 "$host32" "$factory_count"
check "uninstaller" test -f "$drive/Program Files/kvWahwah/Uninstall.exe"
check "uninstall entry knows the 64-bit folder" equals "$(reg_value "$uninstall_key" Plugin64Dir 64)" "$host64"
check "uninstall entry knows the 32-bit folder" equals "$(reg_value "$uninstall_key" Plugin32Dir 64)" "$host32"

echo "== install again over the user's presets, the 64-bit plug-in only"
for dir in "$dir64" "$dir32"; do
  printf '[Preset29]\r\nVersion=3\r\nName=My Own\r\nBank=Mine\r\nData=0,40,500,50,0,1800,30,0,120,20,300,-200,120,100\r\n' >>"$dir/kvWahwahVST.ini"
  cp "$dir/kvWahwahVST.ini" "$work/user-$(basename "$dir").ini"
done
echo "stale" >"$dir64/kvWahwahFactoryPresets.ini"
# The 32-bit plug-in stays from the first install; the uninstaller must still know about it.
wine "$setup" /S /NO32
check "setup exits with 0" equals "$?" 0
check "uninstall entry still knows the 32-bit folder" equals "$(reg_value "$uninstall_key" Plugin32Dir 64)" "$host32"
check "64-bit preset file keeps the user's presets" same "$dir64/kvWahwahVST.ini" "$work/user-VST64.ini"
check "32-bit preset file keeps the user's presets" same "$dir32/kvWahwahVST.ini" "$work/user-VST32.ini"
check_installed 64 "$host64" "$dir64"
check_installed 32 "$host32" "$dir32"
check_editions 64
check_editions 32
check_library 64 "$host64" $((factory_count + 1)) save
check "64-bit user's preset survives a save by the library" grep -q 'Name=My Own' "$dir64/kvWahwahVST.ini"
check_library 64 "$host64" $((factory_count + 1))
cp "$dir64/kvWahwahVST.ini" "$work/user-VST64.ini"

echo "== move the 64-bit plug-in to another folder"
moved='C:\Moved\VST64'
setup_cmdline "/S /NO32 /D=$moved"
check "setup exits with 0" equals "$?" 0
check_installed 64 "$moved" "$drive/Moved/VST64"
check "the user's presets move along" same "$drive/Moved/VST64/kvWahwahVST.ini" "$work/user-VST64.ini"
check "no second plug-in left behind" absent "$dir64/kvWahwahVST.dll"
check "no factory file left behind" absent "$dir64/kvWahwahFactoryPresets.ini"
check "the old folder keeps its preset file" same "$dir64/kvWahwahVST.ini" "$work/user-VST64.ini"
check "uninstall entry knows the new 64-bit folder" equals "$(reg_value "$uninstall_key" Plugin64Dir 64)" "$moved"
dir64=$drive/Moved/VST64

echo "== uninstall"
# Other plug-ins in the shared folders stay.
for bits in 64 32; do
  mkdir -p "$(common_files $bits)/VST3/Other.vst3" && echo other >"$(common_files $bits)/CLAP/Other.clap"
done
uninstall
check_removed 64 "$dir64"
check_removed 32 "$dir32"
check_no_editions 64 removed
check_no_editions 32 removed
for bits in 64 32; do
  check "$bits-bit VST3 folder keeps other plug-ins" test -d "$(common_files $bits)/VST3/Other.vst3"
  check "$bits-bit CLAP folder keeps other plug-ins" test -f "$(common_files $bits)/CLAP/Other.clap"
done
check "64-bit preset file with the user's presets stays" same "$dir64/kvWahwahVST.ini" "$work/user-VST64.ini"
check "32-bit preset file with the user's presets stays" same "$dir32/kvWahwahVST.ini" "$work/user-VST32.ini"
check "uninstall entry removed" reg_key_absent "$uninstall_key" 64
check "product folder removed" absent "$drive/Program Files/kvWahwah"

echo "== only the 64-bit plug-in, into a folder with blanks given with /D="
custom='C:\Custom\VST 64 bit'
setup_cmdline "/S /NO32 /D=$custom"
check "setup exits with 0" equals "$?" 0
check_installed 64 "$custom" "$drive/Custom/VST 64 bit"
check_editions 64
check "no 32-bit plug-in" absent "$dir32/kvWahwahVST.dll"
check "no 32-bit class key" reg_key_absent "$clsid_key" 32
check_no_editions 32 "not installed with /NO32"
uninstall
check_removed 64 "$drive/Custom/VST 64 bit"
check_no_editions 64 removed

echo "== only the 32-bit plug-in, into a folder with blanks given with /VST32="
setup_cmdline '/S /NO64 /VST32="C:\Custom\VST 32 bit"'
check "setup exits with 0" equals "$?" 0
check_installed 32 'C:\Custom\VST 32 bit' "$drive/Custom/VST 32 bit"
check_editions 32
check "no 64-bit class key" reg_key_absent "$clsid_key" 64
check_no_editions 64 "not installed with /NO64"
uninstall
check_removed 32 "$drive/Custom/VST 32 bit"
check_no_editions 32 removed

echo "== only the 32-bit plug-in, into the folder given with /D="
setup_cmdline '/S /NO64 /D=C:\Program Files (x86)\Other VST'
check "setup exits with 0" equals "$?" 0
check_installed 32 'C:\Program Files (x86)\Other VST' "$drive/Program Files (x86)/Other VST"
check "no 64-bit class key" reg_key_absent "$clsid_key" 64
uninstall
check_removed 32 "$drive/Program Files (x86)/Other VST"

echo "== by hand from the zip, registered with register.cmd"
mkdir -p "$drive/Manual"
(cd "$drive/Manual" && unzip -q "$(ls "$work"/out/kvWahwah-*.zip)")
manual=$(cd "$drive/Manual" && ls -d kvWahwah-*)
for bits in 64 32; do
  win="C:\\Manual\\$manual\\$bits-bit"
  quietly wine cmd /c "$win\\register.cmd"
  check "$bits-bit register.cmd exits with 0" equals "$?" 0
  check "$bits-bit register.cmd says only that it registered" \
    equals "$(tr -d '\r' <"$work/last.log")" "Registered \"$win\\kvWahwahVST.dll\"."
  check_installed "$bits" "$win" "$drive/Manual/$manual/$bits-bit"
  check "$bits-bit zip preset file is the factory set" same "$drive/Manual/$manual/$bits-bit/kvWahwahVST.ini" "$factory"
  quietly wine cmd /c "$win\\register.cmd" /u
  check "$bits-bit register.cmd /u removes the class key" reg_key_absent "$clsid_key" "$bits"
done

echo "== command lines that cannot be carried out install nothing and say why"
log=$(winepath -u "$(wine cmd /c echo %TEMP% | tr -d '\r')")/kvWahwah-setup.log
# Each with what its reason must say. The /D= folders are ones NSIS cannot use: relative, in
# quotes, on a drive that does not exist.
while IFS='|' read -r args reason; do
  rm -f "$log"
  setup_cmdline "/S $args"
  check "setup /S $args exits with 2" equals "$?" 2
  check "setup /S $args says why in its log" grep -qF -- "$reason" "$log"
done <<'CASES'
/NO32 /NO64|Nothing to install
/VST32=C:\Same /D=C:\Same|cannot share the folder C:\Same
/FOO|Unknown option /FOO
/NO32 /s|Unknown option /s
/NO32 /VST32="C:\Same" Same|Unknown option Same
/NO32 /D=Same\VST|/D=Same\VST
/NO32 /D="C:\Same\VST"|/D="C:\Same\VST"
/NO32 /D=Q:\Same\VST|/D=Q:\Same\VST
CASES
check "nothing installed" absent "$drive/Same"
check "no 64-bit class key" reg_key_absent "$clsid_key" 64
check "no 32-bit class key" reg_key_absent "$clsid_key" 32
check "no uninstaller" absent "$drive/Program Files/kvWahwah"
check_no_editions 64 "not installed"
check_no_editions 32 "not installed"
if [ -n "${DISPLAY:-}" ]; then
  # Not silent, the refusal is a message box in place of the first page; nothing is installed
  # while it waits, and ending the prefix's processes closes it.
  wine "$setup" /FOO >/dev/null 2>&1 &
  setup_pid=$!
  # Up to a minute: a loaded machine starts a new Wine process slowly. Wine shows the box at a
  # default size for a moment before it fits it to its text, so the first sight of the window
  # may not yet be the box's own size.
  box=""
  for _ in $(seq 1 240); do
    while IFS= read -r window; do
      height=$(sed -E 's/.* [0-9]+x([0-9]+)[+-].*/\1/' <<<"$window")
      if [[ $height =~ ^[0-9]+$ ]] && [ "$height" -lt 200 ]; then
        box=$window
        break
      fi
    done < <(xwininfo -root -tree | grep -F '"kv:Wahwah' | grep -F 'Setup"')
    [ -n "$box" ] && break
    sleep 0.25
  done
  check "setup /FOO shows a message box, not the pages" test -n "$box"
  check "setup /FOO installs nothing while it asks" reg_key_absent "$uninstall_key" 64
  wineserver -k
  wait "$setup_pid" 2>/dev/null
  wineserver -w
fi

echo "== the commands docs/INSTALL.md shows, as written, from the folder of the packages"
bash scripts/doc-commands.sh docs/INSTALL.md >"$work/doc-commands" ||
  fail "docs/INSTALL.md has a code block without a marker"
grep -P '^installer\tbat\t' "$work/doc-commands" | cut -f 3- >"$work/doc-bat"
grep -P '^installer\tsh\t' "$work/doc-commands" | cut -f 3- >"$work/doc-sh"
check "docs/INSTALL.md shows setup command lines" test -s "$work/doc-bat"
check "docs/INSTALL.md shows commands for a Wine prefix" test -s "$work/doc-sh"
# The examples use a drive D:.
mkdir -p "$work/drive_d"
rm -f "$WINEPREFIX/dosdevices/d:"
ln -s "$work/drive_d" "$WINEPREFIX/dosdevices/d:"
out_win=$(winepath -w "$work/out")
while IFS=$'\t' read -r line command; do
  printf '@cd /d "%s"\r\n@%s\r\n' "$out_win" "$command" >"$drive/doc-command.cmd"
  wine cmd /c 'C:\doc-command.cmd' </dev/null
  check "docs/INSTALL.md:$line exits with 0" equals "$?" 0
  wineserver -w
done <"$work/doc-bat"
check "after the examples nothing is installed" reg_key_absent "$uninstall_key" 64
check_no_editions 64 "left after the examples"
check_no_editions 32 "left after the examples"
# The examples' prefix is ~/.wine: here it is this test's prefix.
mkdir -p "$work/home"
ln -s "$WINEPREFIX" "$work/home/.wine"
while IFS=$'\t' read -r line command; do
  (cd "$work/out" && HOME=$work/home bash -c "$command") </dev/null >"$work/last.log" 2>&1
  check "docs/INSTALL.md:$line exits with 0" equals "$?" 0
  check "docs/INSTALL.md:$line reports no error" not_in_log -e error -e "can't"
  wineserver -w
done <"$work/doc-sh"
check "the zip's 64-bit plug-in is registered where the example put it" \
  equals "$(reg_value "$clsid_key" PluginPath 64)" "C:\\VSTPlugins\\$manual\\64-bit"

wineserver -k

echo "== 32-bit Windows: the 32-bit plug-in only, into the default folder"
export WAHWAH_WINEPREFIX=$work/prefix32 WINEARCH=win32
. scripts/wine-env.sh
wineboot -i >/dev/null 2>&1
wineserver -w
drive=$WINEPREFIX/drive_c
default32='C:\Program Files\VSTPlugins'
wine "$setup" /S
check "setup exits with 0" equals "$?" 0
check_installed 32 "$default32" "$drive/Program Files/VSTPlugins"
check_editions 32
check "preset file starts as the factory set" same "$drive/Program Files/VSTPlugins/kvWahwahVST.ini" "$factory"
check_library 32 "$default32" "$factory_count"
check "uninstall entry knows the 32-bit folder" equals "$(reg_value "$uninstall_key" Plugin32Dir 32)" "$default32"
check "no 64-bit folder recorded" equals "$(reg_value "$uninstall_key" Plugin64Dir 32)" -
uninstall
check_removed 32 "$drive/Program Files/VSTPlugins"
check_no_editions 32 removed
check "preset file stays" test -f "$drive/Program Files/VSTPlugins/kvWahwahVST.ini"
wineserver -k

echo
if [ "$failures" -gt 0 ]; then
  echo "test-installer: $failures checks failed:"
  printf '  %s\n' "${failed_checks[@]}"
  exit 1
fi
echo "test-installer: all checks passed"
