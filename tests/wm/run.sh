#!/usr/bin/env bash
# The dialogs under a real window manager: runs the look tests on Xvfb with
# Openbox, which offers minimise on every window whatever it asks for.
#   run.sh PATH/test_look
# Needs xvfb, openbox, x11-utils (xprop) and xdotool (tools/deps.sh).
set -euo pipefail
# shellcheck source=../../tools/headless.sh
. "$(dirname "$0")/../../tools/headless.sh"
[ $# -eq 1 ] || { echo "usage: run.sh test_look" >&2; exit 2; }
test="$(realpath "$1")"
for tool in Xvfb openbox xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (bash tools/deps.sh)" >&2; exit 1; }
done
work="$(mktemp -d /tmp/redar-wm.XXXXXX)"
xvfb=""
wm=""
cleanup() {
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
  fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_xvfb "$work" 1024x768x24 || exit 1
mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
# Openbox has taken the screen once it names itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || { cat "$work/openbox.log" >&2; echo "run.sh: openbox did not start" >&2; exit 1; }
  sleep 0.1
done
cd "$work"
REDAR_WM=openbox QT_QPA_PLATFORM=xcb timeout -k 5 100 "$test" underWindowManager
