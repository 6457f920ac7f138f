#!/usr/bin/env bash
# Start-up of the editor against the same main dialog written directly on Qt
# Widgets (bench/plain_dialog.cpp), on one Xvfb with a session bus, in one
# run: from the start of the program until its main dialog ("Axis") is
# mapped. The programs take turns run by run (editor, plain dialog, a bare
# one-button dialog), so that load on the machine falls on all alike.
# Prints the median of each, the editor's ratio to the plain dialog (of the
# medians, and the median of each run's ratio), and the median peak
# resident size (VmHWM, read SETTLE ms after the map, once the first paint
# is done). Where valgrind is installed, also the instructions each runs
# until its window is mapped and painted (callgrind, CG_RUNS runs of each,
# default 3, ended CG_SETTLE ms after the map, default 3000): a figure the
# load of a shared machine hardly moves.
#   bash bench/startup_plain.sh [runs]      (default 11)
# Uses the build of tools/test.sh (build-test), or REDAR_BUILD; SETTLE
# (default 300) in ms. REDAR_OTHER: the REDAR.EXE of another build (an
# older commit's, say), started in the same turns from a program folder of
# its own.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/tools/headless.sh"

if [ "${1:-}" != "--in-session" ]; then
  runs="${1:-11}"
  build="$(realpath "${REDAR_BUILD:-$here/build-test}")"
  for f in "$build/REDAR.EXE" "$build/tools/redar-gen" "$build/bench/plain_dialog" "$build/bench/mapwait"; do
    [ -x "$f" ] || { echo "missing $f: build with -DBUILD_TESTING=ON first" >&2; exit 1; }
  done
  for tool in Xvfb dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (bash tools/deps.sh)" >&2; exit 1; }
  done
  work="$(mktemp -d /tmp/redar-plain.XXXXXX)"
  xvfb=""
  cleanup() {
    stop_xvfb
    rm -rf "$work"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM

  # The editor's program folder: the samples, its settings, the program.
  mkdir -p "$work/prog" "$work/home" "$work/run" "$work/tmp"
  chmod 700 "$work/run"
  "$build/tools/redar-gen" samples "$work/prog" >/dev/null
  printf '%s/ZEVOZIDI.EQP\r\n%s\r\n599 15 255 255 8 50 1 1 1 1 1 1 ' "$work/prog" "$work/prog" >"$work/prog/redar.ini"
  cp "$build/REDAR.EXE" "$build/bench/plain_dialog" "$work/prog/"
  if [ -n "${REDAR_OTHER:-}" ]; then
    mkdir -p "$work/other"
    "$build/tools/redar-gen" samples "$work/other" >/dev/null
    printf '%s/ZEVOZIDI.EQP\r\n%s\r\n599 15 255 255 8 50 1 1 1 1 1 1 ' "$work/other" "$work/other" >"$work/other/redar.ini"
    cp "$REDAR_OTHER" "$work/other/REDAR.EXE"
  fi

  start_xvfb "$work" || exit 1
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share" TMPDIR="$work/tmp"
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON
  dbus-run-session -- bash "$0" --in-session "$runs" "$build" "$work"
  exit $?
fi

# Inside the session bus.
runs="$2"
build="$3"
work="$4"
settle="${SETTLE:-300}"
cd "$work/prog"

once() { # name, command...
  local out
  out="$("$build/bench/mapwait" "$1" "$settle" -- "${@:2}")" || { echo "no window \"$1\" from ${*:2}" >&2; exit 1; }
  # Ended by a signal, the editor leaves its instance socket behind.
  rm -rf "${TMPDIR:?}"/*
  echo "$out"
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.3f", a/b}'; }

# One start of each first, not counted: the disk cache and the font cache.
once Axis ./REDAR.EXE >/dev/null
once Axis ./plain_dialog "$work/prog/ZEVOZIDI.EQP" >/dev/null
once Bare ./plain_dialog --bare >/dev/null
other=""
[ -d "$work/other" ] && other=1
[ -z "$other" ] || (cd "$work/other" && once Axis ./REDAR.EXE >/dev/null)

ed=(); pl=(); ba=(); edm=(); plm=(); bam=(); ot=(); otm=()
for _ in $(seq "$runs"); do
  read -r t m < <(once Axis ./REDAR.EXE); ed+=("$t"); edm+=("$m")
  read -r t m < <(once Axis ./plain_dialog "$work/prog/ZEVOZIDI.EQP"); pl+=("$t"); plm+=("$m")
  read -r t m < <(once Bare ./plain_dialog --bare); ba+=("$t"); bam+=("$m")
  if [ -n "$other" ]; then
    read -r t m < <(cd "$work/other" && once Axis ./REDAR.EXE); ot+=("$t"); otm+=("$m")
  fi
done
[ -n "${VERBOSE:-}" ] && { echo "editor: ${ed[*]}"; echo "plain:  ${pl[*]}"; echo "bare:   ${ba[*]}"; }
e=$(printf '%s\n' "${ed[@]}" | median)
p=$(printf '%s\n' "${pl[@]}" | median)
b=$(printf '%s\n' "${ba[@]}" | median)
em=$(printf '%s\n' "${edm[@]}" | median)
pm=$(printf '%s\n' "${plm[@]}" | median)
bm=$(printf '%s\n' "${bam[@]}" | median)
mib() { awk -v k="$1" 'BEGIN{printf "%.1f", k/1024}'; }
# The ratio run by run as well: the editor and the plain dialog of one run
# start within a second of each other, under the same load.
paired=$(for i in "${!ed[@]}"; do awk -v a="${ed[$i]}" -v b="${pl[$i]}" 'BEGIN{printf "%.4f\n", a/b}'; done |
  sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}')
echo "start-up until the main dialog is mapped, median of $runs (ms):"
echo "  editor $e, plain Qt dialog $p (ratio $(ratio "$e" "$p"), median of the runs' ratios $paired), bare one-button dialog $b"
if [ -n "$other" ]; then
  o=$(printf '%s\n' "${ot[@]}" | median)
  opaired=$(for i in "${!ot[@]}"; do awk -v a="${ot[$i]}" -v b="${pl[$i]}" 'BEGIN{printf "%.4f\n", a/b}'; done |
    sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}')
  echo "  the other build ($REDAR_OTHER) $o (ratio $(ratio "$o" "$p"), median of the runs' ratios $opaired), peak $(mib "$(printf '%s\n' "${otm[@]}" | median)") MiB"
fi
echo "peak resident size, median (MiB):"
echo "  editor $(mib "$em"), plain Qt dialog $(mib "$pm") (+$(awk -v a="$em" -v b="$pm" 'BEGIN{printf "%.2f", (a-b)/1024}')), bare $(mib "$bm")"

command -v valgrind >/dev/null || { echo "(no valgrind: no instruction counts)"; exit 0; }
# Instructions of one start under callgrind, until it is ended after the map
# (by SIGTERM, so that callgrind writes its counts).
instructions() { # name, command...
  local out="$work/callgrind.out"
  rm -f "$out"
  MAPWAIT_TERM=1 "$build/bench/mapwait" "$1" "${CG_SETTLE:-3000}" -- \
    valgrind --tool=callgrind --callgrind-out-file="$out" "${@:2}" >/dev/null ||
    { echo "no window \"$1\" from ${*:2} under callgrind" >&2; exit 1; }
  rm -rf "${TMPDIR:?}"/*
  awk '/^(summary|totals):/ {print $2; exit}' "$out"
}
cgruns="${CG_RUNS:-3}"
ei=(); pi=(); bi=(); oi=()
for _ in $(seq "$cgruns"); do
  ei+=("$(instructions Axis ./REDAR.EXE)")
  pi+=("$(instructions Axis ./plain_dialog "$work/prog/ZEVOZIDI.EQP")")
  bi+=("$(instructions Bare ./plain_dialog --bare)")
  [ -z "$other" ] || oi+=("$(cd "$work/other" && instructions Axis ./REDAR.EXE)")
done
[ -n "${VERBOSE:-}" ] && { echo "editor: ${ei[*]}"; echo "plain:  ${pi[*]}"; echo "bare:   ${bi[*]}"; }
mega() { awk -v n="$1" 'BEGIN{printf "%.1f", n/1e6}'; }
ie=$(printf '%s\n' "${ei[@]}" | median)
ip=$(printf '%s\n' "${pi[@]}" | median)
ib=$(printf '%s\n' "${bi[@]}" | median)
echo "instructions until the main dialog is mapped and painted (callgrind), median of $cgruns (millions):"
echo "  editor $(mega "$ie"), plain Qt dialog $(mega "$ip") (ratio $(ratio "$ie" "$ip")), bare one-button dialog $(mega "$ib")"
if [ -n "$other" ]; then
  io=$(printf '%s\n' "${oi[@]}" | median)
  echo "  the other build $(mega "$io") (ratio $(ratio "$io" "$ip"))"
fi
