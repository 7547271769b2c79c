#!/bin/sh
# A scripted session in a real window under Xvfb: the widgets scene, a click on the Play button by
# its position, Escape, then a screenshot that must not be blank.
# Usage: xvfb_session.sh BABYGAME IMAGE_CHECK CONTENT_DIR WORK_DIR
set -eu
babygame="$1"; check="$2"; content="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
# 640x360: the Play button is centred at (320, 216) (anchors 0.5, 0.4 of the window).
cat > "$work/session.events" <<EVENTS
5 move 320 216
6 click 320 216
10 key Escape
14 screenshot $work/end.png
15 quit
EVENTS
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 800x600x24" \
  "$babygame" play --content "$content" --scene 1 --data-dir "$work/data" --window 640x360 \
  --events "$work/session.events" --frame-time 0.016 > "$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
cat "$work/out.txt"
# The click played the button's sound: its stand-in tone is announced once.
grep -q 'clip "click" plays a generated tone' "$work/out.txt"
grep -q "Session: screenshot" "$work/out.txt"
"$check" "$work/end.png" 640 360
