#!/usr/bin/env bash
# Runs the commands that README.md and docs/INSTALL.md show, as written (scripts/doc-commands.sh
# finds them): README's from the repository folder, INSTALL's from a folder that holds the
# downloaded packages, each file's in one shell as a user types them, with $HOME in a scratch
# folder so that nothing lands in the real one. Needs a finished scripts/build.sh. The commands
# for Wine prefixes are run by scripts/test-installer.sh, those CI runs anyway are only listed.
# Exit status 0 when every command succeeds.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/downloads"
for package in dist/kvWahwah-*; do
  ln -s "$root/$package" "$work/downloads/"
done

failures=0
# Args: the Markdown file, the folder its commands start in.
run_file() {
  local doc=$1 start=$2 script=$work/commands.sh where line command
  if ! bash scripts/doc-commands.sh "$doc" >"$work/list"; then
    failures=$((failures + 1))
    return
  fi
  {
    echo "cd $(printf %q "$start") || exit 1"
    echo "failed=0"
  } >"$script"
  while IFS=$'\t' read -r where _ line command; do
    case $where in
      check)
        printf 'echo %q\n%s\n' "\$ $command" "$command" >>"$script"
        printf 'rc=$?; [ "$rc" = 0 ] || { echo "  FAIL %s:%s exits with $rc"; failed=$((failed + 1)); }\n' \
          "$doc" "$line" >>"$script"
        ;;
      installer) echo "  (scripts/test-installer.sh runs $doc:$line: $command)" ;;
      ci) echo "  (CI runs $doc:$line: $command)" ;;
      *)
        echo "  FAIL $doc:$line: unknown place '$where'"
        failures=$((failures + 1))
        ;;
    esac
  done <"$work/list"
  echo 'exit $failed' >>"$script"
  echo "== $doc"
  HOME=$work/home bash "$script" </dev/null
  failures=$((failures + $?))
}

# The test host's prefix belongs to the Win32 tests: Wine would create it with the scratch $HOME
# and link its Documents folder there.
xvfb-run -a cmake/wine-run.sh cmd /c exit >/dev/null 2>&1
run_file README.md "$root"
run_file docs/INSTALL.md "$work/downloads"

if [ "$failures" -gt 0 ]; then
  echo "check-doc-commands: $failures commands failed"
  exit 1
fi
echo "check-doc-commands: every command ran"
