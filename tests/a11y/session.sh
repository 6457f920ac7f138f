# Sourced by the scripts that play the program through AT-SPI, as a screen
# reader would, inside a session bus of their own (dbus-run-session).
#   private_folders WORK     points HOME, XDG_* and TMPDIR into WORK (its home,
#                            run and tmp folders): the program then answers
#                            later starts through a socket of this run's own,
#                            so an editor the user has open from the same
#                            build (or a parallel run) does not take this start
#                            over; and forgets the buses of the outer session
#   start_atspi_bus WORK     (in the session) starts the accessibility bus and
#                            waits until it has its name; its messages go to
#                            WORK/atspi.log
#   start_program WORK CMD [ARG...]
#                            (in the session) starts CMD in WORK/game with
#                            accessibility on, as a file manager would start
#                            it; its pid in app, its output in WORK/redar.log
# Both processes end with the script, by their ids.
private_folders() {
  local work="$1"
  mkdir -p "$work/home" "$work/run" "$work/tmp"
  chmod 700 "$work/run"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share" TMPDIR="$work/tmp"
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM
}

launcher=""
app=""
end_session_processes() {
  for p in $app $launcher; do kill "$p" 2>/dev/null || true; done
  for p in $app $launcher; do wait "$p" 2>/dev/null || true; done
}

start_atspi_bus() {
  local work="$1"
  trap end_session_processes EXIT
  trap 'exit 130' INT TERM
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
  launcher=$!
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
         org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"; then
      return 0
    fi
    sleep 0.1
  done
  cat "$work/atspi.log" >&2
  echo "$(basename "$0"): the accessibility bus did not start" >&2
  return 1
}

start_program() {
  local work="$1"
  shift
  (cd "$work/game" && QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
     exec "$@") >"$work/redar.log" 2>&1 &
  app=$!
}
