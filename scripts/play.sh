#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game's headless demonstration.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
scripts/build.sh build >/dev/null
exec build/src/app/babygame demo "$@"
