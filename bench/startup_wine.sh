#!/usr/bin/env bash
# Start-up of the two editions on one X server in one run: from the start of
# the program until its main dialog ("Axis") is mapped, the Linux edition
# (Qt 6, build/) beside the Windows edition under Wine (build-win/), with the
# same settings, catalogue and program folder layout. Prints the median of
# each, their ratio, and the size of each program file. Wine keeps one
# wineserver for the whole run, as a player's desktop does.
#   bash bench/startup_wine.sh [runs]      (default 11)
# Also starts bench/bare_dialog_win.cpp, an empty Win32 dialog program, to
# show what Wine's own start of a program costs.
# Needs both builds: bash tools/test.sh makes them (build-test, build-win),
# or set REDAR_LINUX_BUILD and REDAR_WIN_BUILD.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-11}"
linux="${REDAR_LINUX_BUILD:-$here/build-test}"
win="${REDAR_WIN_BUILD:-$here/build-win}"
linux="$(realpath "$linux")"
win="$(realpath "$win")"
for f in "$linux/REDAR.EXE" "$linux/tools/redar-gen" "$win/REDAR.EXE" "$win/bare_dialog.exe"; do
  [ -f "$f" ] || { echo "missing $f: build both editions first" >&2; exit 1; }
done

work="$(mktemp -d /tmp/redar-bench.XXXXXX)"
. "$here/tools/headless.sh"
cleanup() {
  stop_wine
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"
start_wine "$win/wineprefix"
unset QT_QPA_PLATFORM

# One program folder per edition, each with the samples and its settings.
setup() { # folder, path of the folder as the program sees it, separator
  mkdir -p "$1"
  "$linux/tools/redar-gen" samples "$1" >/dev/null
  printf '%s%sZEVOZIDI.EQP\r\n%s\r\n599 15 255 255 8 50 1 1 1 1 1 1 ' "$2" "$3" "$2" >"$1/redar.ini"
}
setup "$work/linux" "$work/linux" /
cp "$linux/REDAR.EXE" "$work/linux/REDAR.EXE"
setup "$work/win" "Z:${work//\//\\}\\win" '\'
cp "$win/REDAR.EXE" "$work/win/REDAR.EXE"

# Milliseconds from the start of the command until a window of that name is
# mapped; then the program is ended.
once() { # caption, folder, command...
  local caption="$1" folder="$2"; shift 2
  local start end pid
  start=$(date +%s%N)
  (cd "$folder" && exec "$@" >/dev/null 2>&1) &
  pid=$!
  until xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1; do
    sleep 0.002
    if (( ($(date +%s%N) - start) > 30000000000 )); then
      echo "the main dialog did not come up: $*" >&2; exit 1
    fi
  done
  end=$(date +%s%N)
  # Only the program started here is ended, by its process id (the shell
  # above execs wine, which execs the loader, so the id stays the same).
  end_pid "$pid"
  local t=0
  while xdotool search --name "^$caption\$" >/dev/null 2>&1; do
    sleep 0.05
    (( ++t < 200 )) || { echo "the window of $* stayed after its process ended" >&2; exit 1; }
  done
  echo $(( (end - start) / 1000 ))
}
# Ends process pid: asked first, then killed when it does not end in 2 s.
end_pid() {
  kill "$1" 2>/dev/null || true
  local state
  for _ in $(seq 40); do
    state="$(ps -o stat= -p "$1" 2>/dev/null || true)"
    [ -n "$state" ] && [ "${state:0:1}" != Z ] || break
    sleep 0.05
  done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)] / 1000}'; }

cp "$win/bare_dialog.exe" "$work/win/bare_dialog.exe"
lin=(); wn=(); bare=()
for _ in $(seq "$runs"); do
  lin+=("$(once Axis "$work/linux" ./REDAR.EXE)")
  wn+=("$(once Axis "$work/win" wine REDAR.EXE)")
  bare+=("$(once Bare "$work/win" wine bare_dialog.exe)")
done
l=$(printf '%s\n' "${lin[@]}" | median)
w=$(printf '%s\n' "${wn[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }
echo "start-up to the main dialog, median of $runs (ms): Linux $l, Windows under Wine $w (ratio $(ratio "$w" "$l"))"
echo "an empty Win32 dialog program under Wine: $b ms (the editor takes $(ratio "$w" "$b") times that)"
echo "REDAR.EXE: Windows $(stat -c %s "$win/REDAR.EXE") bytes, Linux $(stat -c %s "$linux/REDAR.EXE") bytes"
