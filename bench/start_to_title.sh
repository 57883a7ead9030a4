#!/usr/bin/env bash
# Start to an interactive title: runs the game where a player starts (the loading screen, then the
# game scene's title) in a window under Xvfb, RUNS times on all cores and RUNS times pinned to two
# (taskset -c 0,1), and prints the median time from process start to each scene's first frame.
# The budget is the game scene's (scene 1) first frame within 0.5 s.
#
#   bench/start_to_title.sh [GAME] [RUNS]      (defaults: build/release/app/firingline, 7)
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/app/firingline}"
runs="${2:-7}"
command -v Xvfb > /dev/null || { echo "Xvfb is not installed (scripts/deps.sh installs it)"; exit 1; }
[ -x "$game" ] || { echo "no game at $game (cmake --build --preset release --target firingline)"; exit 1; }

. tests/support/xvfb.sh
xvfb=""
data=$(mktemp -d)
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -rf "$data"' EXIT
start_xvfb || exit 1

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
  local label="$1"; shift
  local loading="" title=""
  for _ in $(seq 1 "$runs"); do
    out=$(DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$@" "$game" --scenario content/scenarios/start_to_title.json --data "$data" 2>&1)
    loading+="$(echo "$out" | sed -n 's/^firingline: scene 0 first shown \([0-9.]*\) s.*/\1/p')"$'\n'
    title+="$(echo "$out" | sed -n 's/^firingline: scene 1 first shown \([0-9.]*\) s.*/\1/p')"$'\n'
  done
  printf "%-22s loading screen %s s   title %s s   (median of %d)\n" "$label" \
    "$(echo -n "$loading" | grep . | median)" "$(echo -n "$title" | grep . | median)" "$runs"
}

measure "all $(nproc) cores:"
measure "taskset -c 0,1:" taskset -c 0,1
