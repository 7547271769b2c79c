#!/bin/sh
# The shipped game played with a game controller only (SDL's virtual joystick, offscreen): from the
# start scene through the menu, the character store and the level selection into level 0 with the
# d-pad and A, the level-choice ad closed with B, then the baby walked with the left stick through
# the level's three trigger zones (the path of xvfb_level.sh). The choice and the completion are
# asserted by their analytics lines, the walk's end by a screenshot that must not be blank.
# Usage: controller_level.sh BABYGAME IMAGE_CHECK CONTENT_DIR WORK_DIR
set -eu
babygame="$1"; check="$2"; content="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
# Consent given before, so the start scene goes straight on to the menu.
printf 'pref set int PolicyAccept 1\npref set int PrivacyPolicy 1\n' > "$work/seed.script"
"$babygame" run --content "$content" --data-dir "$work/data" --script "$work/seed.script" > /dev/null
# 50 frames a second. The focus starts on nothing: down once reaches the menu's Play, twice the
# store's Select (the first character is owned), once the first level.
cat > "$work/session.events" <<EVENTS
5 pad attach
30 pad press down
32 pad press a
121 pad press down
123 pad press down
128 pad press a
221 pad press down
224 pad press a
400 pad press b
501 pad press down
503 pad press a
520 pad stick 0 1
640 pad stick 0 0
760 pad stick -1 0
810 pad stick 0 0
830 pad stick 1 0
880 pad stick 0 0
1210 screenshot $work/end.png
1212 quit
EVENTS
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$babygame" play --content "$content" --data-dir "$work/data" --window 640x360 \
  --events "$work/session.events" --frame-time 0.02 --seed 3 > "$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
cat "$work/out.txt"
grep -q "Controllers: Virtual pad attached" "$work/out.txt"
grep -q "Analytics: level_startedLevelSelection_0" "$work/out.txt"
grep -q "Ads: interstitial closed" "$work/out.txt"
grep -q "Analytics: level_completed_Success_0" "$work/out.txt"
"$check" "$work/end.png" 640 360
