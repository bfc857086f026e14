# The Wine environment of every test and script, sourced (POSIX sh) after the caller set $root to
# the repository folder: the build tree's private prefix, or the one WAHWAH_WINEPREFIX names (the
# installer test and the screenshots keep prefixes of their own), never the user's; Wine's
# logging off unless the caller asked for channels; no installers for Mono and Gecko.
export WINEPREFIX="${WAHWAH_WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
