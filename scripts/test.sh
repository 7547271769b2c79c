#!/usr/bin/env bash
# Installs what is missing, builds, runs every test (the desktop ones offscreen, the window session
# under Xvfb), builds the web page and tests it in headless Chromium, then runs the native tests
# again under ASan and UBSan.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
SETUP_ART=1 scripts/setup.sh  # with Blender, for the art generators' test
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
jobs="$(nproc)"

echo "== build (warnings are errors)"
scripts/build.sh build -DBABYGAME_WERROR=ON
echo "== shipped content"
build/src/app/babygame check-content content/game
build/src/app/babygame check-layout content/game --text-scale all
echo "== tests"
ctest --test-dir build --output-on-failure --parallel "$jobs"
echo "== the web build in headless Chromium"
scripts/web.sh test

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
BUILD_TYPE=Debug scripts/build.sh build-asan -DBABYGAME_WERROR=ON -DBABYGAME_SANITIZE=ON -DBABYGAME_BENCH=OFF
echo "== tests under sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --label-exclude gl
# Mesa and dbus keep allocations to the end of the process: no leak check for the GL tests.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --label-regex gl
