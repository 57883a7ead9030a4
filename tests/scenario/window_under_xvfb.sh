#!/usr/bin/env bash
# The game in a real X window: starts Xvfb on a free display, plays the glass demo for 30 frames in
# a window, and checks that the window came up on X and showed its frames. Exit 77 (skipped) when
# Xvfb is not installed.
set -u
game="$1"
scene="$2"
command -v Xvfb > /dev/null || { echo "Xvfb is not installed (scripts/deps.sh installs it): skipped"; exit 77; }

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display between :90 and :140"; exit 1; }

Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  kill -0 "$xvfb" 2> /dev/null || { echo "Xvfb :$display did not start"; exit 1; }
  sleep 0.05
done

out=$(DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$game" --scene "$scene" --frames 30 2>&1)
status=$?
echo "$out"
[ $status -eq 0 ] || { echo "the game exited with $status"; exit 1; }
echo "$out" | grep -q "first frame shown .* (x11, 1280x720)" || { echo "no frame was shown in an X window of 1280x720"; exit 1; }
echo "$out" | grep -q "ran 30 frames" || { echo "the window did not play its 30 frames"; exit 1; }
