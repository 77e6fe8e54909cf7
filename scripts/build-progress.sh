#!/usr/bin/env bash
# Turns make's output (stdin) into one line per step, each as it happens:
#   compile N of TOTAL  FILE      per object compiled
#   link TARGET                   per program or library linked
# and passes warnings and errors through. Used by scripts/setup.sh:
#   cmake --build TREE ... 2>&1 | scripts/build-progress.sh TOTAL
#
# Line by line on every awk: Debian's default awk is mawk, which fills its
# whole input buffer from a pipe before it looks at a line, so without
# -W interactive a build's lines arrive in bursts minutes apart. gawk reads
# what the pipe holds and needs nothing. AWK picks the interpreter (the
# tests run the filter through mawk and gawk by name).
set -euo pipefail
total=${1:?usage: build-progress.sh TOTAL}
awk=${AWK:-awk}
interactive=()
# The version is read whole: a pipe into `head | grep -q` could end mawk
# with SIGPIPE, which pipefail then reports as "not mawk".
version=$("$awk" -W version 2>&1 || true)
if [[ $version == *mawk* ]]; then
    interactive=(-W interactive)
fi
exec "$awk" "${interactive[@]}" -v total="$total" '
    /Building (C|CXX) object/ { f = $NF; sub(/.*\.dir\//, "", f); sub(/\.o$/, "", f)
                                printf "compile %d of %d  %s\n", ++n, total, f; fflush(); next }
    /Linking/                 { printf "link %s\n", $NF; fflush(); next }
    /(warning|error|Error)/   { print; fflush() }'
