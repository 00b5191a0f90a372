#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: packages already present are left alone; apt-get update runs once,
# and only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libbullet-dev librecast-dev liblua5.4-dev nlohmann-json3-dev libssl-dev openssl
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libpq-dev postgresql libglm-dev libtinygltf-dev libmeshoptimizer-dev
  libsdl2-dev libgl-dev libimgui-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri xdg-utils zlib1g-dev fonts-dejavu-core
  sox espeak-ng python3 clang-format
  dpkg-dev xxd
  clang libclang-rt-14-dev
  blender python3-numpy
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
