#!/usr/bin/env bash
# The busiest stage in the game's window on a virtual display, pinned to two cores: RUNS runs of
# bench_game_window under Xvfb (SDL_AUDIODRIVER=dummy, Mesa's llvmpipe, 1280x720, shadows on), then
# the median and the range of the frames per second and of the median and worst frame. Budget: 60.
#
#   bench/game/busiest_stage_window.sh [BENCH] [RUNS]   (defaults: build/release/bench/game/bench_game_window, 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
bench="${1:-build/release/bench/game/bench_game_window}"
runs="${2:-5}"
command -v Xvfb > /dev/null || { echo "Xvfb is not installed (scripts/deps.sh installs it)"; exit 1; }
[ -x "$bench" ] || { echo "no benchmark at $bench (cmake --build --preset release --target bench_game_window)"; exit 1; }

. tests/support/xvfb.sh
xvfb=""
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null' EXIT
start_xvfb || exit 1

fps="" median="" worst=""
for _ in $(seq 1 "$runs"); do
  line=$(DISPLAY=":$display" SDL_AUDIODRIVER=dummy taskset -c 0,1 "$bench" 2>&1 | grep '^busiest stage in the window') ||
    { echo "the benchmark printed no figures"; exit 1; }
  echo "$line"
  fps+="$(echo "$line" | sed -n 's/.*: \([0-9.]*\) frames a second.*/\1/p')"$'\n'
  median+="$(echo "$line" | sed -n 's/.*frame median \([0-9.]*\) ms.*/\1/p')"$'\n'
  worst+="$(echo "$line" | sed -n 's/.*worst \([0-9.]*\) ms.*/\1/p')"$'\n'
done
summary() { grep . | sort -n | awk '{ v[NR] = $1 } END { printf "median %s (range %s to %s)", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'; }
echo "frames a second: $(echo -n "$fps" | summary); frame median ms: $(echo -n "$median" | summary); worst frame ms: $(echo -n "$worst" | summary)   ($runs runs, taskset -c 0,1)"
