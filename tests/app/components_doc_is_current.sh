#!/bin/sh
# Fails when docs/components.md is not what `babygame describe --markdown` prints now: a describe
# function changed without regenerating the reference. Usage: components_doc_is_current.sh BABYGAME DOC
set -eu
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$1" describe --markdown > "$out"
if ! diff -u "$2" "$out"; then
    echo "docs/components.md differs from the registry (above: - the file, + the registry)." >&2
    echo "Regenerate it: build/src/app/babygame describe --markdown > docs/components.md" >&2
    exit 1
fi
