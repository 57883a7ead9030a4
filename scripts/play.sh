#!/usr/bin/env bash
# Installs what is missing, builds the game and opens it in a window on the given scene (default:
# where a player starts, the loading screen, which opens the game on its title; `./scripts/play.sh
# content/scenes/test_range.json` opens the test range, `content/scenes/gallery.json` the game's art,
# `content/scenes/glass_demo.json` the glass). Without a display — or when the window cannot open —
# it plays the headless demo instead and says why. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
cmake --preset release > /dev/null
cmake --build --preset release --target firingline

game=./build/release/app/firingline
scene=""
scenario=""
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then scene="$1"; scenario=""; shift; fi

headless() {
  echo "Playing the headless demo scene instead: it spawns sparks from the object pool on a circle,"
  echo "freezes time for a second, then returns every pooled object at once."
  echo "State dump: build/release/demo_dump.json"
  exec "$game" --headless --scene content/scenes/demo.json --scenario content/scenarios/demo.json \
    --dump build/release/demo_dump.json "$@"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window."
  headless "$@"
fi

# No scene: the executable's own build list, the loading screen and then the game.
args=()
[ -n "$scene" ] && args+=(--scene "$scene")
# A scenario's own time limit would close the window; it stays open until the player closes it.
[ -n "$scenario" ] && args+=(--scenario "$scenario" --seconds 86400)
set +e
"$game" "${args[@]}" "$@"
status=$?
set -e
if [ $status -ne 0 ] && [ $status -ne 2 ]; then
  echo "play: the window could not open or the game stopped (exit $status; see above)."
  headless "$@"
fi
exit $status
