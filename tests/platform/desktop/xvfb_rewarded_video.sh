#!/bin/sh
# The extra-time offer of the shipped bath level (level 1, 30 s) paid in a real window under Xvfb:
# consent on the start scene (Accept, left of "No, thanks"; it starts the ads), the main menu, the
# store, the level selection and its interstitial closed by its close button, the objective's "Let's
# go!", then the grace period's "+15 s" button and its rewarded video watched to its own end. The
# video holds the game, so the level is still on when it ends and the 15 seconds are added: at the
# last frame, where the level would long have failed without them, no level_failed event has been
# logged. Every click is by position in a 640x360 window, where the banner (shown from the menu on)
# keeps the screens' buttons above its strip.
# Usage: xvfb_rewarded_video.sh BABYGAME IMAGE_CHECK CONTENT_DIR WORK_DIR
set -eu
babygame="$1"; check="$2"; content="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
printf 'pref set int TotalLevelsUnlocked 1\n' > "$work/seed.script"
"$babygame" run --content "$content" --data-dir "$work/data" --script "$work/seed.script" > /dev/null
# 10 frames a second, so the session is short. The grace period opens 29.5 s after "Let's go!"
# (frame 170), at frame 465; the ring would fill 4.13 s later and the fail panel follow 7.5 s after
# that, long before frame 660. The video (15 s) opens a few frames after the press at 470 and ends
# near frame 622.
cat > "$work/session.events" <<EVENTS
2 click 217 266
60 click 320 189
80 click 390 298
100 click 208 126
112 screenshot $work/interstitial.png
140 click 612 28
165 screenshot $work/mission.png
170 click 320 200
470 click 320 80
540 screenshot $work/video.png
650 screenshot $work/end.png
660 quit
EVENTS
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 800x600x24" \
  "$babygame" play --content "$content" --scene 0 --data-dir "$work/data" --window 640x360 \
  --events "$work/session.events" --frame-time 0.1 --seed 3 > "$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
cat "$work/out.txt"
fail() { echo "xvfb_rewarded_video: $1" >&2; exit 1; }
grep -q "Ads: rewarded video rewarded" "$work/out.txt" || fail "the rewarded video did not pay"
grep -q "Ads: the game holds under a full-screen ad" "$work/out.txt" || fail "the video did not hold the game"
! grep -q "level_failed_Fail_1" "$work/out.txt" || fail "the level failed: the extra time was not added"
! grep -q "level_completed" "$work/out.txt" || fail "a level was completed, which this session never does"
"$check" "$work/video.png" 640 360
"$check" "$work/end.png" 640 360
