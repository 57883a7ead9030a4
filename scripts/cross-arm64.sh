#!/usr/bin/env bash
# Builds the game, its tests and benchmarks for 64-bit ARM Linux (the phone's processor) with Debian's
# cross compiler and the arm64 multiarch libraries, then runs the engine's and the game's unit suites
# (CTest label arm64) under qemu-aarch64 user-mode emulation. Installs what is missing first.
#
#   scripts/cross-arm64.sh [extra ctest arguments]     FL_JOBS=N caps the build's and the tests' jobs
#
# The build goes to build/arm64; the end prints the size of firingline and the suites' time.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${FL_JOBS:-$(nproc)}"

# The host's compilers and tools, and the headers that serve every architecture (glm, nlohmann/json,
# Boost): the arm64 build reads those from /usr/include.
./scripts/deps.sh

# Mirrors scripts/deps.sh's libraries, less SDL2_mixer (the game mixes its own sound; its arm64 -dev
# package would also drag in JACK's).
arm64_libs=(
  libsdl2-dev libgles-dev libegl-dev libgl-dev
  libbullet-dev librecast-dev
  libcpp-httplib-dev libssl-dev libcurl4-openssl-dev
  libharfbuzz-dev libfreetype-dev libpng-dev
  libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
tools=(g++-aarch64-linux-gnu qemu-user)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# Debian serves every architecture from the same mirror, so adding arm64 is enough. Ubuntu keeps arm64
# on a separate archive (ports.ubuntu.com), which needs its own source entry: not set up here.
# shellcheck disable=SC1091
. /etc/os-release
if [ "${ID:-}" != debian ]; then
  echo "cross-arm64: written for Debian's multiarch archive; on ${ID:-this system} add an arm64 source first" >&2
fi

missing=()
for p in "${tools[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${arm64_libs[@]}"; do installed "$p:arm64" || missing+=("$p:arm64"); done
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "cross-arm64: adding the arm64 architecture"
    $sudo dpkg --add-architecture arm64
  fi
  echo "cross-arm64: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # arm64 libraries come at the same version as the host's, so this may bring the host's up to date too.
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

echo "== arm64: configure and build"
started=$(date +%s)
cmake -S . -B build/arm64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/aarch64-linux-gnu.cmake" > build-arm64.configure.log 2>&1 \
  || { cat build-arm64.configure.log; exit 1; }
rm -f build-arm64.configure.log
cmake --build build/arm64 -j "$jobs"
built=$(date +%s)

echo "== arm64: tests under qemu-aarch64"
ctest --test-dir build/arm64 -L arm64 -j "$jobs" --output-on-failure "$@"
tested=$(date +%s)

binary=build/arm64/app/firingline
stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
aarch64-linux-gnu-strip -o "$stripped" "$binary"
echo "== arm64: $(aarch64-linux-gnu-readelf -h "$binary" | sed -n "s/^ *Machine: *//p")"
echo "firingline: $(stat -c %s "$binary") bytes, $(stat -c %s "$stripped") stripped"
echo "build $((built - started)) s, tests under emulation $((tested - built)) s (${jobs} jobs)"
