#!/usr/bin/env bash
# Installs what is missing, builds what changed, and plays the game: in a window when there is a
# display (arguments go to `babygame play`), else the headless demonstration, which takes none.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
windowed=0
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then windowed=1; fi
# Refused before anything is installed or built: without a display the options would reach the
# demonstration, which has none of the window's.
if ((!windowed && $# > 0)); then
  echo "play: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the headless demonstration would play, and it takes no options: $*" >&2
  echo "play: run with a display to use them, or play headless yourself: build/src/app/babygame run --help" >&2
  exit 2
fi
scripts/setup.sh
# The build's progress goes to stderr, so that stdout is the game's own. A first build (or one with
# work to do) says so before its first step; an up-to-date one says nothing.
notice="play: building into build/ (a first build takes several minutes; its progress follows)"
if [[ ! -f build/build.ninja ]]; then
  echo "$notice" >&2
  scripts/build.sh build >&2
else
  ninja -C build 2>&1 | awk -v notice="$notice" '
    /^ninja: Entering directory|Re-checking globbed directories|^ninja: no work to do/ && !told { next }
    !told { print notice; told = 1 }
    { print; fflush() }' >&2
fi
# The shipped scenes in their cooked form, which loads faster (build products in content/game/cooked,
# never committed): cooked again only when missing or stale.
build/src/app/babygame cook --if-stale >&2 || echo "play: the scenes were not cooked; they load from their JSON" >&2
if ((windowed)); then
  exec build/src/app/babygame play "$@"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the headless demonstration instead."
exec build/src/app/babygame demo
