#!/bin/sh
# Level 0 of the shipped game completed in a real window under Xvfb, walked with the keyboard: the
# baby is held on W, A and D (key events through SDL's queue) through the level's three trigger
# zones; the objective's "Let's go!" is clicked by its position. The level's completion is
# asserted by its analytics line, and the screenshot of the complete panel must not be blank.
# Usage: xvfb_level.sh BABYGAME IMAGE_CHECK CONTENT_DIR WORK_DIR
set -eu
babygame="$1"; check="$2"; content="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
# The level to open, stored the way the level selection stores it.
printf 'pref set int SelectedLevel 0\npref set int TotalLevelsUnlocked 0\n' > "$work/seed.script"
"$babygame" run --content "$content" --data-dir "$work/data" --script "$work/seed.script" > /dev/null
# 50 frames a second. The spawn faces +Z with the camera behind: W walks 2.4 s to the high chair
# (zone at z 3.8); after the 2.5 s hand-over A walks 1 s left to the bottle (x -1.6); after 0.5 s
# the camera is behind the baby again, now facing -X, so D (its right, +Z) walks back to the chair.
cat > "$work/session.events" <<EVENTS
60 click 320 215
70 keydown W
190 keyup W
310 keydown A
360 keyup A
380 keydown D
430 keyup D
760 screenshot $work/end.png
762 quit
EVENTS
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 800x600x24" \
  "$babygame" play --content "$content" --scene 4 --data-dir "$work/data" --window 640x360 \
  --events "$work/session.events" --frame-time 0.02 --seed 3 > "$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
cat "$work/out.txt"
grep -q "Analytics: level_completed_Success_0" "$work/out.txt"
"$check" "$work/end.png" 640 360
