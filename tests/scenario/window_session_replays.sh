#!/usr/bin/env bash
# A session played in a real X window, recorded, replays headless to the same state: starts Xvfb,
# plays SCENARIO in the window with --record (its frames last what the window makes them), replays
# the recording with --headless and compares the two state dumps. Exit 77 (skipped) when Xvfb is not
# installed.
#
#   window_session_replays.sh GAME SCENARIO [KEEP]   KEEP keeps the recording and its dump as
#                                                    KEEP.json and KEEP_dump.json: how the stored
#                                                    tests/scenario/sessions/stage0_window is re-recorded
set -u
game="$1"
scenario="$2"
keep="${3:-}"
command -v Xvfb > /dev/null || { echo "Xvfb is not installed (scripts/deps.sh installs it): skipped"; exit 77; }

. "$(dirname "$0")/../support/xvfb.sh"
xvfb=""
work=$(mktemp -d)
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT
start_xvfb || exit 1

DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$game" --quiet --scenario "$scenario" --data "$work/window" \
  --record "$work/session.json" --dump "$work/window_dump.json" || { echo "the window run failed"; exit 1; }
"$game" --headless --quiet --scenario "$work/session.json" --data "$work/replay" --dump "$work/replay_dump.json" ||
  { echo "the headless replay failed"; exit 1; }
cmp -s "$work/window_dump.json" "$work/replay_dump.json" ||
  { echo "the replay's dump differs from the window's:"; diff "$work/window_dump.json" "$work/replay_dump.json" | head -20; exit 1; }
frames=$(sed -n 's/^ "frames": \([0-9]*\)$/\1/p' "$work/session.json")
echo "the window's $frames frames replayed headless to the same dump"
if [ -n "$keep" ]; then
  cp "$work/session.json" "$keep.json"
  cp "$work/window_dump.json" "${keep}_dump.json"
fi
