#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing, saying which.
set -euo pipefail
packages=(
  cmake g++ ninja-build pkg-config clang
  libsqlite3-dev nlohmann-json3-dev libssl-dev libglm-dev libfmt-dev libtweeny-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libimgui-dev libepoxy-dev libgles-dev libstb-dev libgl1-mesa-dri xvfb xauth
  fonts-dejavu-core fonts-quicksand
)
# The art generators' test (scripts/art/check_models.py --regenerate) runs Blender: about 200 MB to
# download and 30 s to install, so only the test run asks for it (SETUP_ART=1), never play.sh.
if [ "${SETUP_ART:-0}" = 1 ]; then
  packages+=(blender python3-numpy)
fi
# Another apt or dpkg (on a fresh machine, usually its automatic upgrades) may hold the package
# lock: wait for it, saying so, up to SETUP_APT_LOCK_TIMEOUT seconds (default 600), then give up.
lock_timeout="${SETUP_APT_LOCK_TIMEOUT:-600}"
apt_get() {
  local deadline=$((SECONDS + lock_timeout)) said=0 output status
  while true; do
    status=0
    output="$("$@" 2>&1)" || status=$?
    if ((status == 0)); then
      [ -z "$output" ] || printf '%s\n' "$output"
      return 0
    fi
    if ! grep -qE "Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock" <<<"$output"; then
      printf '%s\n' "$output" >&2
      return "$status"
    fi
    if ((SECONDS >= deadline)); then
      printf '%s\n' "$output" >&2
      echo "setup: another package manager still holds the apt lock after ${lock_timeout}s; run scripts/setup.sh again when it is done (or set SETUP_APT_LOCK_TIMEOUT)" >&2
      return 1
    fi
    if ((!said)); then
      echo "setup: another package manager holds the apt lock (a fresh machine's automatic upgrades?); waiting up to ${lock_timeout}s"
      said=1
    fi
    sleep 5
  done
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  apt_get "${sudo_cmd[@]}" apt-get update -qq
  apt_get "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
