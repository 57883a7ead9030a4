#!/usr/bin/env bash
# Installs what is missing, builds the game and opens it in a window on the given scene (default:
# where a player starts, the loading screen, which opens the game on its title; `./scripts/play.sh
# content/scenes/test_range.json` opens the test range, `content/scenes/gallery.json` the game's art,
# `content/scenes/glass_demo.json` the glass). Without a display — or when the window cannot open —
# it plays the scene headless instead (the game: a bot's first game) and says why. Extra arguments
# go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
cmake --preset release > /dev/null
cmake --build --preset release --target firingline

game=./build/release/app/firingline
scene=""
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then scene="$1"; shift; fi

# Headless runs start on an empty save of their own.
headless() {
  local name dump=build/release/headless_dump.json
  if [ -z "$scene" ]; then
    echo "Playing a first game headless instead: the bot starts at the loading screen, shoots the"
    echo "tutorial's crate down and clears stage 0 (content/scenarios/first_run.json), on an empty save."
    set -- --scenario content/scenarios/first_run.json "$@"
  else
    name=$(basename "$scene" .json)
    if [ -f "content/scenarios/$name.json" ]; then
      echo "Playing $scene headless instead, driven by content/scenarios/$name.json."
      set -- --scene "$scene" --scenario "content/scenarios/$name.json" "$@"
    else
      echo "Playing $scene headless instead for 10 s."
      set -- --scene "$scene" --seconds 10 "$@"
    fi
  fi
  echo "State dump: $dump"
  exec "$game" --headless --dump "$dump" --data "$(mktemp -d)" "$@"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window."
  headless "$@"
fi

# No scene: the executable's own build list, the loading screen and then the game.
args=()
[ -n "$scene" ] && args+=(--scene "$scene")
set +e
"$game" "${args[@]}" "$@"
status=$?
set -e
if [ $status -ne 0 ] && [ $status -ne 2 ]; then
  echo "play: the window could not open or the game stopped (exit $status; see above)."
  headless "$@"
fi
exit $status
