#!/usr/bin/env bash
# Installs every Debian package the game, its tests and benchmarks need. Idempotent and quiet when
# everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl-dev
  libbullet-dev librecast-dev
  libcpp-httplib-dev libssl-dev nlohmann-json3-dev libcurl4-openssl-dev
  libharfbuzz-dev libfreetype-dev libpng-dev fonts-nanum
  libsqlite3-dev libboost-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # glslangValidator checks the shaders against the phone's GLSL ES 3.00.
  glslang-tools
  xvfb xauth libgl1-mesa-dri libegl-mesa0
  # The sanitizers' and libFuzzer's runtimes are only recommended by clang; python3 sums up bench/ranking.
  clang libclang-rt-dev openssl python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
