#!/usr/bin/env bash
# The screen-reader test: starts the real program under Xvfb with a session
# bus and the accessibility bus, and lets drive.py make one full edit through
# AT-SPI alone, as a screen reader would.
#   run.sh PATH/REDAR.EXE PATH/redar-gen
# Needs xvfb, dbus, at-spi2-core, python3-pyatspi and xdotool (tools/deps.sh).
set -euo pipefail
# shellcheck source=../../tools/headless.sh
. "$(dirname "$0")/../../tools/headless.sh"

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

  mkdir -p "$work/game" "$work/orig" "$work/home" "$work/run" "$work/tmp"
  chmod 700 "$work/run"
  "$gen" samples "$work/game"
  cp "$work/game/game1.sv1" "$work/orig/game1.sv1"
  printf '%s\r\n%s\r\n%s\r\n' "$work/game/ZEVOZIDI.EQP" "$work/game" \
    "599 15 255 255 8 50 1 1 1 1 1 1 " >"$work/game/redar.ini"

  start_xvfb "$work" 1024x768x24 || exit 1
  # The program runs once per user and folder, answering later starts
  # through a socket in XDG_RUNTIME_DIR (else in TMPDIR): private ones keep an
  # editor the user has open from the same build (or a parallel run) from
  # taking this start over.
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share" TMPDIR="$work/tmp"
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM
  status=0
  timeout -k 5 100 dbus-run-session -- bash "$0" --in-session "$exe" "$work" || status=$?
  [ $status -eq 124 ] && echo "run.sh: the session took longer than 100 s" >&2
  exit $status
fi

# Inside the session bus.
exe="$2"
work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
launcher=""
app=""
cleanup() {
  for p in $app $launcher; do kill "$p" 2>/dev/null || true; done
  for p in $app $launcher; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
launcher=$!
owned=""
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
       org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"; then
    owned=1
    break
  fi
  sleep 0.1
done
[ -n "$owned" ] || { cat "$work/atspi.log" >&2; echo "run.sh: the accessibility bus did not start" >&2; exit 1; }

(cd "$work/game" && QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
   exec "$exe") >"$work/redar.log" 2>&1 &
app=$!

status=0
timeout -k 5 80 /usr/bin/python3 "$here/drive.py" --pid "$app" \
  --game "$work/game/game1.sv1" --orig "$work/orig/game1.sv1" \
  --eqp "$work/game/ZEVOZIDI.EQP" || status=$?
if [ $status -ne 0 ]; then
  echo "run.sh: drive.py failed ($status); the program said:" >&2
  cat "$work/redar.log" >&2
fi
exit $status
