#!/bin/sh
# Runs the demonstration twice, each in a process of its own, and fails unless both transcripts
# are byte-identical. Usage: same_output_twice.sh BABYGAME_BINARY
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" demo --seed 5 > "$out/first.txt"
"$1" demo --seed 5 > "$out/second.txt"
cmp "$out/first.txt" "$out/second.txt"
