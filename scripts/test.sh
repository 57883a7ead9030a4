#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer presets, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh

presets=(release asan)
[ -n "${FL_PRESETS:-}" ] && read -r -a presets <<< "$FL_PRESETS"

for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" > "build-$preset.configure.log" 2>&1 || { cat "build-$preset.configure.log"; exit 1; }
  rm -f "build-$preset.configure.log"
  cmake --build --preset "$preset"
  echo "== $preset: tests"
  ctest --preset "$preset"
done
