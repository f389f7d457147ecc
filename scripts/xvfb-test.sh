#!/usr/bin/env bash
# Runs one test program on a real X display of its own: a private Xvfb (the server picks a free
# display number, so parallel runs never collide) with openbox as window manager when installed.
#   xvfb-test.sh <program> [args...]
set -uo pipefail
tmp=$(mktemp -d)
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# -noreset: the server must not reset when its last client leaves (the probes below connect
# and leave); a client that connects during a reset is turned away.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + 60))
until [ -s "$tmp/display" ] || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
if [ ! -s "$tmp/display" ]; then
  echo "xvfb-test: Xvfb did not start" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"

if command -v openbox >/dev/null; then
  # Window activation needs the window manager, and a window shown before it has finished
  # starting is only mapped (exposed) once it has. Openbox runs its startup command when it is
  # ready to manage windows: wait for that by the clock (a loaded machine makes it slow).
  # Should openbox fail to open the display and end at once, it is started again. Without it
  # the test's windows never become active, so a window manager that never came ends the run.
  deadline=$((SECONDS + 60))
  until [ -e "$tmp/wm-ready" ]; do
    if [ -z "${wm_pid:-}" ] || ! kill -0 "$wm_pid" 2>/dev/null; then
      [ -n "${wm_pid:-}" ] && cat "$tmp/wm.log" >>"$tmp/wm-tries.log"
      openbox --startup "touch $tmp/wm-ready" >"$tmp/wm.log" 2>&1 &
      wm_pid=$!
    fi
    if [ $SECONDS -ge $deadline ]; then
      echo "xvfb-test: the window manager did not start within 60 s" >&2
      cat "$tmp/wm-tries.log" "$tmp/wm.log" "$tmp/xvfb.log" >&2 2>/dev/null
      exit 1
    fi
    sleep 0.05
  done
fi

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$tmp}
"$@"
