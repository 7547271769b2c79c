#!/bin/sh
# transcript.sh BABYGAME CONTENT SCRIPT TRANSCRIPT: plays SCRIPT against CONTENT (fresh install,
# default seed and frame time) and compares what the runner prints with the committed TRANSCRIPT,
# byte for byte, so that any change of what the game does in it (a log line, a sound, the frame
# something happens in) shows between commits. BABYGAME_UPDATE_GOLDEN=1 writes TRANSCRIPT instead:
# read its diff before committing it.
set -eu
babygame="$1"; content="$2"; script="$3"; transcript="$4"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
"$babygame" run --content "$content" --script "$script" >"$out" || status=$?
if [ "${BABYGAME_UPDATE_GOLDEN:-}" = 1 ]; then
  cp "$out" "$transcript"
  echo "wrote $transcript"
fi
if ! cmp -s "$transcript" "$out"; then
  echo "the run printed another transcript than $transcript (BABYGAME_UPDATE_GOLDEN=1 writes it):"
  diff -u "$transcript" "$out" | head -n 80 || true
  exit 1
fi
[ "$status" -eq 0 ] || { echo "the run failed (exit $status)"; exit 1; }
echo "the transcript matches $transcript ($(wc -l <"$transcript") lines)"
