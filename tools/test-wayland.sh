#!/usr/bin/env bash
# The Linux edition on a Wayland desktop: starts Weston (Debian's weston,
# its desktop shell) with its X11 backend on a headless X server of its own,
# and runs there, with QT_QPA_PLATFORM=wayland, the dialog tests of focus,
# keys, buttons, Save and Options, the whole-program start and hand-over
# tests, and the keys typed through the compositor (test_compositor_keys,
# which then runs once more on the X server itself, for the same keys on
# X11). One test at a time: they share the compositor's one keyboard.
#   test-wayland.sh [BUILD]   BUILD: a build with -DBUILD_TESTING=ON
#                             (default build-test, built here when missing)
# Weston's headless backend will not do: it has no seat, and Qt 6.4's
# Wayland input context crashes painting a focused edit box without one.
# Ends only what it started (Xvfb, Weston and the clients Weston starts
# itself), by their process ids.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-test}"
bash "$here/tools/deps.sh" weston qt6-wayland
# shellcheck source=headless.sh
. "$here/tools/headless.sh"

if [ ! -x "$build/tests/test_compositor_keys" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
  cmake --build "$build" -j4
fi

work="$(mktemp -d /tmp/redar-wayland.XXXXXX)"
xvfb=""
weston=""
cleanup() {
  if [ -n "$weston" ]; then
    kill "$weston" 2>/dev/null || true
    wait "$weston" 2>/dev/null || true
  fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_xvfb "$work" 1280x1024x24
mkdir -m 700 "$work/run"
# The desktop shell without its panel (nothing for a stray click to
# launch), locking or animations.
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0

[shell]
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF
# Weston's window fills the X screen: the X server's keyboard focus follows
# the pointer (no X window manager), which is then always over that window.
XDG_RUNTIME_DIR="$work/run" weston --backend=x11-backend.so --socket=wayland-redar \
  --width=1280 --height=1024 -c "$work/weston.ini" --log="$work/weston.log" \
  </dev/null >"$work/weston.out" 2>&1 &
weston=$!
socket="$work/run/wayland-redar"
for _ in $(seq 100); do
  [ -S "$socket" ] && break
  kill -0 "$weston" 2>/dev/null || { cat "$work/weston.log" >&2; echo "test-wayland.sh: Weston did not start" >&2; exit 1; }
  sleep 0.1
done
[ -S "$socket" ] || { echo "test-wayland.sh: Weston gave no socket in 10 s" >&2; exit 1; }

# Each test in a home and runtime folder of its own, as CTest gives them;
# the compositor's socket by its full path.
failed=()
run() {
  local platform="$1" name="$2"
  local home="$work/home-$name-$platform"
  mkdir -p "$home/run"
  chmod 700 "$home/run"
  echo "== $name ($platform)"
  # Under Wayland the tests see no X display; xdotool is told it apart.
  local display=()
  [ "$platform" = xcb ] && display=(DISPLAY="$DISPLAY")
  if ! (cd "$build/tests" && env -u DISPLAY QT_QPA_PLATFORM="$platform" WAYLAND_DISPLAY="$socket" \
          REDAR_KEYS_DISPLAY="$DISPLAY" "${display[@]}" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
          XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
          timeout -k 5 180 "./$name" >"$work/$name-$platform.log" 2>&1); then
    cat "$work/$name-$platform.log"
    failed+=("$name ($platform)")
  else
    grep -E '^Totals' "$work/$name-$platform.log" || true
  fi
}

start=$SECONDS
for t in test_compositor_keys test_keyboard test_save test_options test_editor test_access \
         test_startup test_instance test_outside; do
  run wayland "$t"
done
run xcb test_compositor_keys

if [ ${#failed[@]} -gt 0 ]; then
  echo "test-wayland.sh: failed: ${failed[*]}" >&2
  exit 1
fi
echo "test-wayland.sh: all passed under Weston in $((SECONDS - start)) s"
