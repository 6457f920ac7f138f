#!/usr/bin/env bash
# The installed editor's first start with a saved game, played through
# AT-SPI under Xvfb by installed.py, for a player of a fresh home folder.
# Then the settings must be in the player's folder
# ($XDG_CONFIG_HOME/tvkedit/redar.ini), naming the equipment file chosen,
# and nowhere else: not in the folder it was started in, not under /usr.
#   run-installed.sh COMMAND PATH/redar-gen
# Needs xvfb, dbus, at-spi2-core and python3-pyatspi (tools/deps.sh).
set -euo pipefail
# shellcheck source=../../tools/headless.sh
. "$(dirname "$0")/../../tools/headless.sh"

if [ "${1:-}" != "--in-session" ]; then
  [ $# -eq 2 ] || { echo "usage: run-installed.sh COMMAND redar-gen" >&2; exit 2; }
  command="$1"
  gen="$(realpath "$2")"
  # Paths in the settings file and the chooser hold at most 79 characters.
  work="$(mktemp -d /tmp/tvkedit-installed.XXXXXX)"
  xvfb=""
  cleanup() {
    stop_xvfb
    rm -rf "$work"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  mkdir -p "$work/game" "$work/home" "$work/run" "$work/tmp"
  chmod 700 "$work/run"
  "$gen" samples "$work/game"
  cp "$work/game/game1.sv1" "$work/game1.sv1.orig"
  start_xvfb "$work" 1024x768x24 || exit 1
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share" TMPDIR="$work/tmp"
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM
  status=0
  timeout -k 5 100 dbus-run-session -- bash "$0" --in-session "$command" "$work" || status=$?
  [ $status -eq 124 ] && echo "run-installed.sh: the session took longer than 100 s" >&2
  [ $status -eq 0 ] || exit $status

  failed=0
  ini="$XDG_CONFIG_HOME/tvkedit/redar.ini"
  if [ ! -f "$ini" ]; then
    echo "FAIL: no settings in the player's folder ($ini)" >&2
    failed=1
  elif [ "$(head -n 1 "$ini" | tr -d '\r')" != "$work/game/ZEVOZIDI.EQP" ]; then
    echo "FAIL: $ini does not name the equipment file chosen: $(head -n 1 "$ini")" >&2
    failed=1
  fi
  elsewhere="$(find /usr "$work/game" -name redar.ini 2>/dev/null)"
  [ -z "$elsewhere" ] || { echo "FAIL: settings written elsewhere: $elsewhere" >&2; failed=1; }
  cmp -s "$work/game/game1.sv1" "$work/game1.sv1.orig" || { echo "FAIL: the game changed" >&2; failed=1; }
  [ $failed -eq 0 ] && echo "run-installed.sh: the settings are in the player's folder only"
  exit $failed
fi

# Inside the session bus.
command="$2"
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
[ -n "$owned" ] || { cat "$work/atspi.log" >&2; echo "run-installed.sh: the accessibility bus did not start" >&2; exit 1; }

# Started as a file manager starts it for a game, from the game's folder.
(cd "$work/game" && QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
   exec "$command" "$work/game/game1.sv1") >"$work/redar.log" 2>&1 &
app=$!

status=0
timeout -k 5 80 /usr/bin/python3 "$here/installed.py" --pid "$app" \
  --game "$work/game/game1.sv1" --eqp "$work/game/ZEVOZIDI.EQP" || status=$?
if [ $status -ne 0 ]; then
  echo "run-installed.sh: installed.py failed ($status); the editor said:" >&2
  cat "$work/redar.log" >&2
fi
exit $status
