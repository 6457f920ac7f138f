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
# shellcheck source=../a11y/session.sh
. "$(dirname "$0")/../a11y/session.sh"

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
  mkdir -p "$work/game"
  "$gen" samples "$work/game"
  cp "$work/game/game1.sv1" "$work/game1.sv1.orig"
  start_xvfb "$work" 1024x768x24 || exit 1
  private_folders "$work"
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
start_atspi_bus "$work"
# Started as a file manager starts it for a game, from the game's folder.
start_program "$work" "$command" "$work/game/game1.sv1"

status=0
timeout -k 5 80 /usr/bin/python3 "$here/installed.py" --pid "$app" \
  --game "$work/game/game1.sv1" --eqp "$work/game/ZEVOZIDI.EQP" || status=$?
if [ $status -ne 0 ]; then
  echo "run-installed.sh: installed.py failed ($status); the editor said:" >&2
  cat "$work/redar.log" >&2
fi
exit $status
