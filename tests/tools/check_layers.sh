#!/bin/sh
# The engine's rooms include one way only: base <- runtime (src/core/) <- content <- models <- game.
# Prints every include that points up a layer and fails if there is one. Usage: check_layers.sh SRC
set -u
src="$1"
status=0
# check FOLDER ALLOWED-PREFIX-REGEX: every quoted include in FOLDER's own files must match.
check() {
    for file in "$src/$1"/*.h "$src/$1"/*.cpp; do
        [ -e "$file" ] || continue
        grep -n '^#include "' "$file" | grep -Ev "^[0-9]+:#include \"($2)" | while IFS= read -r line; do
            echo "${file#"$src"/}:${line%%:*}: ${line#*:} (the $1 room includes only $3)"
        done | grep . && status=1
    done
}
check core/base 'core/base/' 'core/base'
check core 'core/base/|core/[A-Za-z]+\.h' 'core/ and core/base'
check core/content 'core/base/|core/[A-Za-z]+\.h|core/content/' 'core/, core/base and core/content'
check core/models 'core/' 'the engine (core/...)'
exit $status
