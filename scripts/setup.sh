#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing, saying which.
set -euo pipefail
packages=(
  cmake g++ ninja-build pkg-config clang
  libsqlite3-dev nlohmann-json3-dev libssl-dev libglm-dev libfmt-dev libtweeny-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libimgui-dev libepoxy-dev libgles-dev libstb-dev libgl1-mesa-dri xvfb xauth
  fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
