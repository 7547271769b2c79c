#!/bin/sh
# launches.sh BABYGAME CONTENT WORKDIR: the player's settings on the shipped game across launches.
#  1. first_launch.script changes every setting through the panel; second_launch.script, a second
#     launch on the same data folder, finds each of them, and the declined privacy choice followed.
#  2. reset_progress.script resets a player's progress; its keys must then be exactly those of
#     fresh_install.script's first launch (the same text size chosen), and there must be no save
#     file (its last command asks for one and must fail for that reason alone).
set -eu
babygame="$1"; content="$2"; work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"; mkdir -p "$work"
run() {  # run NAME DATADIR: the script's output in $work/NAME.out; its exit code returned
  "$babygame" run --content "$content" --data-dir "$2" --script "$here/$1.script" >"$work/$1.out" 2>&1
}
run first_launch "$work/settings" || { cat "$work/first_launch.out"; echo "first launch failed"; exit 1; }
run second_launch "$work/settings" || { cat "$work/second_launch.out"; echo "second launch failed"; exit 1; }
echo "settings: every one kept across two launches"

run fresh_install "$work/fresh" || { cat "$work/fresh_install.out"; echo "fresh install failed"; exit 1; }
if run reset_progress "$work/reset"; then
  cat "$work/reset_progress.out"; echo "reset: the save file should be gone, but the script found one"; exit 1
fi
tail -n 1 "$work/reset_progress.out" | grep -q 'failed: print file SavedGame.json: no file "SavedGame.json"' ||
  { cat "$work/reset_progress.out"; echo "reset: failed for another reason than the missing save file"; exit 1; }
# The keys: the lines `print prefs` wrote last.
keys() { awk '/> print prefs/ { n++; block = "" } /^  / { block = block $0 "\n" } END { printf "%s", block }' "$1"; }
keys "$work/fresh_install.out" >"$work/fresh.keys"
keys "$work/reset_progress.out" >"$work/reset.keys"
[ -s "$work/fresh.keys" ] || { echo "no keys printed by the fresh install"; exit 1; }
diff -u "$work/fresh.keys" "$work/reset.keys" ||
  { echo "reset: the keys differ from a fresh install's (above: - fresh, + after the reset)"; exit 1; }
echo "reset: a fresh install's $(wc -l <"$work/fresh.keys") keys and no save file"
