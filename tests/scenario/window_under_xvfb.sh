#!/usr/bin/env bash
# The game in a real X window: starts Xvfb on a free display and checks that the window came up on X
# and showed its frames. Exit 77 (skipped) when Xvfb is not installed.
#
#   window_under_xvfb.sh GAME SCENARIO   starts where a player starts (the executable's own build
#                                        list: the loading screen, then the game) and plays SCENARIO,
#                                        which ends once the title is up; checks that both scenes
#                                        were shown, in order
set -u
game="$1"
scenario="$2"
command -v Xvfb > /dev/null || { echo "Xvfb is not installed (scripts/deps.sh installs it): skipped"; exit 77; }

. "$(dirname "$0")/../support/xvfb.sh"
xvfb=""
data=$(mktemp -d)
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -rf "$data"' EXIT
start_xvfb || exit 1

out=$(DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$game" --scenario "$scenario" --data "$data" 2>&1)
status=$?
echo "$out"
[ $status -eq 0 ] || { echo "the game exited with $status"; exit 1; }
echo "$out" | grep -q "first frame shown .* (x11, 1280x720)" || { echo "no frame was shown in an X window of 1280x720"; exit 1; }
shown=$(echo "$out" | sed -n 's/^firingline: scene \([0-9]*\) first shown.*/\1/p' | tr '\n' ' ')
[ "$shown" = "0 1 " ] || { echo "the scenes shown were [ $shown], not the loading screen (0) and then the game (1)"; exit 1; }
