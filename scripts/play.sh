#!/usr/bin/env bash
# Installs what is missing, builds, and plays the game: in a window when there is a display,
# else the headless demonstration. Arguments go to `babygame play` or `babygame demo`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
scripts/build.sh build >/dev/null
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/src/app/babygame play "$@"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the headless demonstration instead."
exec build/src/app/babygame demo "$@"
