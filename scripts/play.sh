#!/usr/bin/env bash
# Installs what is missing, builds, and plays the game: in a window when there is a display,
# else the headless demonstration. Arguments go to `babygame play` or `babygame demo`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
# A first build takes minutes: say so, and show the build's progress (on stderr, so that stdout is
# the game's own output). An up-to-date build says nothing.
if [[ ! -f build/build.ninja ]] || ! ninja -C build -n 2>/dev/null | grep -q "no work to do"; then
  echo "play: building into build/ (a first build takes several minutes; its progress follows)" >&2
  scripts/build.sh build >&2
fi
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/src/app/babygame play "$@"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the headless demonstration instead."
exec build/src/app/babygame demo "$@"
