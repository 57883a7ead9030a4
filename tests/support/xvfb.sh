# Sourced by the scripts that open the game's window on a virtual X display (the window check, the
# start-to-title bench). start_xvfb starts Xvfb on the first free display between :90 and :140 and
# sets `display` (its number) and `xvfb` (its pid); it fails with a line saying why. The caller ends
# it: kill "$xvfb".
start_xvfb() {
  display=""
  xvfb=""
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
  done
  [ -n "$display" ] || { echo "no free X display between :90 and :140"; return 1; }
  Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && return 0
    kill -0 "$xvfb" 2> /dev/null || { echo "Xvfb :$display did not start"; return 1; }
    sleep 0.05
  done
  echo "Xvfb :$display did not come up within 5 s"
  return 1
}
