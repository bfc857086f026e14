#!/usr/bin/env bash
# Prints the commands of the fenced code blocks of a Markdown file, one a line, as
# "WHERE<TAB>LANGUAGE<TAB>LINE<TAB>COMMAND". Every block must follow a marker comment that says
# where its commands are run, so that no command reaches the docs without a test:
#   <!-- doc-commands: check -->      scripts/check-doc-commands.sh runs them
#   <!-- doc-commands: installer -->  scripts/test-installer.sh runs them under Wine
#   <!-- doc-commands: ci -->         CI itself: scripts/test.sh and what it runs
# Blank lines and lines that start with "#" are no commands. Exit status 1 for a block without
# a marker.
set -euo pipefail
awk -v file="$1" '
  /^<!-- doc-commands: [a-z]+ -->$/ { where = $3; next }
  /^```/ {
    if (!inside) {
      inside = 1
      lang = substr($0, 4)
      if (where == "") {
        printf "%s:%d: a code block without a doc-commands marker\n", file, NR > "/dev/stderr"
        bad = 1
      }
      block = where
      where = ""
    } else {
      inside = 0
    }
    next
  }
  inside && block != "" && $0 !~ /^[ \t]*(#|$)/ { printf "%s\t%s\t%d\t%s\n", block, lang, NR, $0 }
  !inside && NF { where = (/^<!--/ ? where : "") }
  END { exit bad }
' "$1"
