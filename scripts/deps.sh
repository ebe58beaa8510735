#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when missing.
# Safe to run again: it only calls apt-get for packages that are not installed yet.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev sqlite3
  libbullet-dev
  libenet-dev
  redis-server libhiredis-dev
  libsdl2-dev
  libstb-dev fonts-dejavu-core fonts-comfortaa
  nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libfuzzer-14-dev libclang-rt-14-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 mesa-utils
  nftables vde2 jq  # scripts/lossy_links.sh
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
