#!/usr/bin/env bash
# The dialogs under a real window manager: runs the look tests on Xvfb with
# Openbox, which offers minimise on every window whatever it asks for, or
# with Xfwm4, which follows what the windows ask for.
#   run.sh openbox|xfwm4 PATH/test_look
# Needs xvfb, dbus (dbus-send), openbox, xfwm4, x11-utils (xprop) and xdotool
# (tools/deps.sh).
set -euo pipefail
# shellcheck source=../../tools/headless.sh
. "$(dirname "$0")/../../tools/headless.sh"

if [ "${1:-}" != "--in-session" ]; then
  [ $# -eq 2 ] || { echo "usage: run.sh openbox|xfwm4 test_look" >&2; exit 2; }
  case "$1" in openbox | xfwm4) ;; *) echo "run.sh: no window manager $1" >&2; exit 2 ;; esac
  test="$(realpath "$2")"
  for tool in Xvfb dbus-run-session dbus-send "$1" xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (bash tools/deps.sh)" >&2; exit 1; }
  done
  work="$(mktemp -d /tmp/redar-wm.XXXXXX)"
  xvfb=""
  cleanup() {
    stop_xvfb
    rm -rf "$work"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  start_xvfb "$work" 1024x768x24 || exit 1
  mkdir -p "$work/home" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
  # A session bus of its own, for Xfwm4's settings; what it starts ends with it.
  status=0
  timeout -k 5 110 dbus-run-session -- bash "$0" --in-session "$1" "$test" "$work" || status=$?
  exit $status
fi

wm_name="$2"
test="$3"
work="$4"
wm=""
stop_wm() {
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
  fi
  # Xfwm4's settings service, started on this session's bus, writes its
  # files under $work when the bus goes away: ended here, and waited for,
  # so that it is not still writing there while the folder is removed.
  local settings
  settings="$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.xfce.Xfconf 2>/dev/null | awk '{print $2}')" || true
  if [ -n "$settings" ]; then
    kill "$settings" 2>/dev/null || true
    for _ in $(seq 100); do
      # Gone, or ended and waiting for its parent to take its status.
      case "$(awk '{print $3}' "/proc/$settings/stat" 2>/dev/null)" in "" | Z | X) break ;; esac
      sleep 0.05
    done
  fi
}
trap stop_wm EXIT
if [ "$wm_name" = openbox ]; then
  openbox --sm-disable >"$work/wm.log" 2>&1 &
else
  NO_AT_BRIDGE=1 xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 &
fi
wm=$!
# The window manager has taken the screen once it names itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || { cat "$work/wm.log" >&2; echo "run.sh: $wm_name did not start" >&2; exit 1; }
  sleep 0.1
done
cd "$work"
REDAR_WM="$wm_name" QT_QPA_PLATFORM=xcb "$test" underWindowManager
