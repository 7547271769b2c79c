#!/bin/sh
# How `babygame play` starts on machines short of something: no sound card, no display, no vsync,
# a screenshot that cannot be written.
# Usage: starting.sh BABYGAME CONTENT_DIR WORK_DIR
set -u
babygame="$1"; content="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
fail() { echo "FAIL: $*"; [ -f "$work/out.txt" ] && cat "$work/out.txt"; exit 1; }
printf '20 quit\n' > "$work/quit.events"

# No sound card: a driver that does not exist, and ALSA with a device that does not exist. The game
# plays in silence with one warning line, and none of the sound library's own.
for audio in "SDL_AUDIODRIVER=nosuchdriver" "SDL_AUDIODRIVER=alsa AUDIODEV=nosuchdevice"; do
  env $audio SDL_VIDEODRIVER=offscreen timeout 60 "$babygame" play --content "$content" --scene 1 \
    --data-dir "$work/data" --window 320x180 --events "$work/quit.events" > "$work/out.txt" 2>&1
  code=$?
  [ "$code" -eq 0 ] || fail "$audio: exit $code, expected 0"
  [ "$(grep -c 'WARNING Audio: no sound device' "$work/out.txt")" -eq 1 ] || fail "$audio: not one sound warning"
  ! grep -q 'ALSA lib' "$work/out.txt" || fail "$audio: the sound library's lines reached the console"
done

# No display and no driver asked for: exit 3 at once, one line that says how to play headless, and
# no per-user data folder made.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$work/xdg" SDL_AUDIODRIVER=dummy \
  timeout 60 "$babygame" play --content "$content" > "$work/out.txt" 2>&1
code=$?
[ "$code" -eq 3 ] || fail "no display: exit $code, expected 3"
[ "$(wc -l < "$work/out.txt")" -eq 1 ] || fail "no display: not one line"
grep -q 'no display\|neither DISPLAY nor WAYLAND_DISPLAY' "$work/out.txt" || fail "no display: the line does not say so"
grep -q 'babygame demo' "$work/out.txt" || fail "no display: the line does not say how to play headless"
[ ! -e "$work/xdg" ] || fail "no display: a data folder was made: $(find "$work/xdg")"

# Offscreen the swap never waits: 60 frames at the 60 a second the loop holds take about a second
# (without pacing, a few hundredths). Only a lower bound: a slow machine takes longer, never shorter.
printf '60 quit\n' > "$work/sixty.events"
start=$(date +%s%N)
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 "$babygame" play --content "$content" --scene 1 \
  --data-dir "$work/data" --window 320x180 --events "$work/sixty.events" > "$work/out.txt" 2>&1 || fail "paced run failed"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
grep -q 'vsync is not in force; frames are paced to 60 a second' "$work/out.txt" || fail "pacing is not said"
[ "$elapsed_ms" -ge 850 ] || fail "60 frames took ${elapsed_ms} ms: not paced"

# A screenshot that cannot be written fails the session.
printf '2 screenshot %s/no/such/folder/shot.png\n3 quit\n' "$work" > "$work/shot.events"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 "$babygame" play --content "$content" --scene 1 \
  --data-dir "$work/data" --window 320x180 --events "$work/shot.events" > "$work/out.txt" 2>&1
code=$?
[ "$code" -eq 1 ] || fail "unwritable screenshot: exit $code, expected 1"
grep -q 'could not be written' "$work/out.txt" || fail "unwritable screenshot: not logged"
echo "starting: all cases passed"
