# Sourced by the scripts that need a headless X server, and Wine, of their own.
#   start_xvfb FOLDER [SCREEN]   starts Xvfb on a display it picks itself
#                                (its number written to FOLDER/display, its
#                                messages to FOLDER/xvfb.log), sets xvfb to
#                                its process and exports DISPLAY
#   stop_xvfb                    ends it
#   start_wine PREFIX            exports the Wine settings for that prefix,
#                                keeps one wineserver up and makes the prefix
#   stop_wine                    ends that wineserver and what runs under it,
#                                when start_wine started it
#   start_wine_desktop FOLDER PREFIX [--remove]
#                                start_xvfb FOLDER and start_wine PREFIX, both
#                                ended when the script exits (and FOLDER
#                                removed then, with --remove)
start_xvfb() {
  local folder="$1" screen="${2:-1280x1024x24}"
  # -noreset: by default the server starts over whenever its last client
  # leaves, and drops a client that connects meanwhile: a script's first
  # short-lived client (a check with xprop) could so take down a window
  # manager or a program starting beside it.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$folder/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$folder/xvfb.log" >&2; echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$folder/display" ] || { echo "Xvfb gave no display in 10 s" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$folder/display")"
}

stop_xvfb() {
  if [ -n "${xvfb:-}" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
}

start_wine() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine_prefix="$WINEPREFIX"
  wine_server=""
  mkdir -p "$WINEPREFIX"
  # A wineserver of this script's own, kept as its child. Where another run
  # already has one for the prefix, this one ends at once and that one is
  # used, and left running at the end: its programs are not ours to end.
  wineserver -f -p >/dev/null 2>&1 </dev/null &
  local pid=$!
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    # The server holds the lock file of the prefix's server folder.
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q '/lock$'; then
      wine_server=$pid
      break
    fi
    sleep 0.01
  done
  # The prefix and Wine's own background processes, started here so that
  # they hold no output pipe of whoever runs the programs later.
  wineboot -i >/dev/null 2>&1 </dev/null
}

stop_wine() {
  # The server ends with its clients: the programs of this run and Wine's
  # own background processes that it started.
  if [ -n "${wine_server:-}" ] && kill -0 "$wine_server" 2>/dev/null; then
    WINEPREFIX="$wine_prefix" wineserver -k >/dev/null 2>&1 || true
    wait "$wine_server" 2>/dev/null || true
  fi
}

start_wine_desktop() {
  headless_folder="$1"
  headless_remove="${3:-}"
  trap 'stop_wine; stop_xvfb; [ "$headless_remove" = --remove ] && rm -rf "$headless_folder"; true' EXIT
  start_xvfb "$1"
  start_wine "$2"
}
