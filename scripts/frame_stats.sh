#!/usr/bin/env bash
# Measures the shipped gameplay scene's frame times in a real window under Xvfb with Mesa's software
# rasteriser: level L (0) opened the way the level selection opens it, its objective dismissed, the
# baby walking, then the median and p99 time of the last N frames (`babygame play --frame-stats`).
# Pinned to the given cores (the program chooses llvmpipe's thread count for them, see
# docs/desktop.md), vsync off (Xvfb has none), each frame advancing the game by 1/60 s so the run
# does not wait for the clock and the game sees 60 fps (its quality adjuster leaves the resolution
# alone).
# Usage: scripts/frame_stats.sh [--window WxH] [--frames N] [--cores LIST] [--level L] [--runs R] [--real-time]
#   --real-time: the game follows the real clock and paces to its target frame rate, so its quality
#   adjuster sees the real rate (and lowers the 3D resolution when frames are slow).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
babygame="${BABYGAME:-$root/build/src/app/babygame}"
window=1920x1080 frames=600 cores=12,13 level=0 runs=1 realtime=0
while (($#)); do
  case "$1" in
    --window) window="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --level) level="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --real-time) realtime=1; shift ;;
    *) echo "frame_stats: unknown option $1" >&2; exit 2 ;;
  esac
done
w="${window%x*}" h="${window#*x}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# After the loading screen the objective's "Let's go!" sits at (50 %, 59.7 %) of the window; W
# walks the baby away from the camera. The measured frames are the last N before the end.
warm=120
end=$((warm + frames))
cat > "$work/session.events" <<EVENTS
90 click $((w / 2)) $((h * 597 / 1000))
100 keydown W
$end quit
EVENTS
timing=(--frame-time 0.0166667)
((realtime)) && timing=()
for ((run = 1; run <= runs; run++)); do
  rm -rf "$work/data"
  printf 'pref set int SelectedLevel %d\npref set int TotalLevelsUnlocked %d\n' "$level" "$level" > "$work/seed.script"
  "$babygame" run --content "$root/content/game" --data-dir "$work/data" --script "$work/seed.script" > /dev/null
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy vblank_mode=0 \
    taskset -c "$cores" xvfb-run -a -s "-screen 0 ${w}x${h}x24" \
    "$babygame" play --content "$root/content/game" --scene 4 --data-dir "$work/data" --window "$window" \
    --events "$work/session.events" --seed 3 --frame-stats "$frames" "${timing[@]}" > "$work/out.txt" 2>&1 ||
    { cat "$work/out.txt" >&2; exit 1; }
  grep "^frame-stats:" "$work/out.txt"
done
