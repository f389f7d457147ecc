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

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
if [ ! -s "$tmp/display" ]; then
  echo "xvfb-test: Xvfb did not start" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"

if command -v openbox >/dev/null && command -v xprop >/dev/null; then
  openbox >"$tmp/wm.log" 2>&1 &
  wm_pid=$!
  # Window activation needs the window manager: wait for it by the clock (a loaded machine
  # makes every xprop slow), and say so when it never came.
  deadline=$((SECONDS + 60))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if [ $SECONDS -ge $deadline ]; then
      echo "xvfb-test: the window manager did not start within 60 s" >&2
      cat "$tmp/wm.log" >&2
      break
    fi
    sleep 0.05
  done
fi

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$tmp}
"$@"
