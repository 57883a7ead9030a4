#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
cmake --preset release > /dev/null
cmake --build --preset release --target firingline

echo "Firing Line has no window in this build yet: playing the headless demo scene."
echo "The demo spawns sparks from the object pool on a circle, freezes time for a second,"
echo "then returns every pooled object at once. State dump: build/release/demo_dump.json"
./build/release/app/firingline --headless \
  --scenario content/scenarios/demo.json --dump build/release/demo_dump.json "$@"
