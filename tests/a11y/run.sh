#!/usr/bin/env bash
# The screen-reader test: starts the real program under Xvfb with a session
# bus and the accessibility bus, and lets drive.py make one full edit through
# AT-SPI alone, as a screen reader would.
#   run.sh PATH/REDAR.EXE PATH/redar-gen
# Needs xvfb, dbus, at-spi2-core, python3-pyatspi and xdotool (tools/deps.sh).
set -euo pipefail
# shellcheck source=../../tools/headless.sh
. "$(dirname "$0")/../../tools/headless.sh"
# shellcheck source=session.sh
. "$(dirname "$0")/session.sh"

if [ "${1:-}" != "--in-session" ]; then
  [ $# -eq 2 ] || { echo "usage: run.sh REDAR.EXE redar-gen" >&2; exit 2; }
  exe="$(realpath "$1")"
  gen="$(realpath "$2")"
  for tool in Xvfb dbus-run-session dbus-send xdotool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (bash tools/deps.sh)" >&2; exit 1; }
  done
  /usr/bin/python3 -c 'import pyatspi' || { echo "run.sh: python3-pyatspi is missing" >&2; exit 1; }

  # Paths in the settings file and the chooser hold at most 79 characters:
  # the folder is kept short on purpose.
  work="$(mktemp -d /tmp/redar-a11y.XXXXXX)"
  xvfb=""
  cleanup() {
    stop_xvfb
    rm -rf "$work"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM

  mkdir -p "$work/game" "$work/orig"
  "$gen" samples "$work/game"
  cp "$work/game/game1.sv1" "$work/orig/game1.sv1"
  printf '%s\r\n%s\r\n%s\r\n' "$work/game/ZEVOZIDI.EQP" "$work/game" \
    "599 15 255 255 8 50 1 1 1 1 1 1 " >"$work/game/redar.ini"

  start_xvfb "$work" 1024x768x24 || exit 1
  private_folders "$work"
  status=0
  timeout -k 5 100 dbus-run-session -- bash "$0" --in-session "$exe" "$work" || status=$?
  [ $status -eq 124 ] && echo "run.sh: the session took longer than 100 s" >&2
  exit $status
fi

# Inside the session bus.
exe="$2"
work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
start_atspi_bus "$work"
start_program "$work" "$exe"

status=0
timeout -k 5 80 /usr/bin/python3 "$here/drive.py" --pid "$app" \
  --game "$work/game/game1.sv1" --orig "$work/orig/game1.sv1" \
  --eqp "$work/game/ZEVOZIDI.EQP" || status=$?
if [ $status -ne 0 ]; then
  echo "run.sh: drive.py failed ($status); the program said:" >&2
  cat "$work/redar.log" >&2
fi
exit $status
