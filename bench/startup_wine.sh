#!/usr/bin/env bash
# Start-up of the two editions on one X server in one run: from the start of
# the program until its main dialog ("Axis") is mapped, the Linux edition
# (Qt 6, build-test/) beside the Windows edition under Wine (build-win/),
# with the same settings, catalogue and program folder layout; beside them,
# under Wine, the same main dialog as a plain Win32 program (its template
# compiled as a DIALOGEX resource, bench/plain_dialog_win.cpp) and an empty
# dialog (bench/bare_dialog_win.cpp), which shows what Wine's own start of a
# program costs. The four take turns run by run, so that load on the
# machine falls on all alike; Wine keeps one wineserver for the whole run,
# as a player's desktop does. bench/mapwait times each start and ends the
# program it started, by its process id.
#   bash bench/startup_wine.sh [runs]      (default 21)
# Prints the median of each, the editor's ratios (of the medians, and the
# median of each run's ratio to the plain dialog), the median peak resident
# size, and the size of each program file. SETTLE (default 300) in ms: how
# long after the map the peak size is read.
# REDAR_WIN_OTHER: the REDAR.EXE of another build (an older commit's, say),
# started in the same turns from a program folder of its own.
# Needs both builds with -DBUILD_TESTING=ON: bash tools/test.sh makes them
# (build-test, build-win), or set REDAR_LINUX_BUILD and REDAR_WIN_BUILD.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-21}"
settle="${SETTLE:-300}"
linux="$(realpath "${REDAR_LINUX_BUILD:-$here/build-test}")"
win="$(realpath "${REDAR_WIN_BUILD:-$here/build-win}")"
for f in "$linux/REDAR.EXE" "$linux/tools/redar-gen" "$linux/bench/mapwait" \
  "$win/REDAR.EXE" "$win/bare_dialog.exe" "$win/plain_dialog_win.exe"; do
  [ -f "$f" ] || { echo "missing $f: build both editions with -DBUILD_TESTING=ON first" >&2; exit 1; }
done

work="$(mktemp -d /tmp/redar-bench.XXXXXX)"
. "$here/tools/headless.sh"
start_wine_desktop "$work" "$win/wineprefix" --remove
unset QT_QPA_PLATFORM
mkdir -p "$work/tmp"

# One program folder per edition, each with the samples and its settings.
setup() { # folder, path of the folder as the program sees it, separator
  mkdir -p "$1"
  "$linux/tools/redar-gen" samples "$1" >/dev/null
  printf '%s%sZEVOZIDI.EQP\r\n%s\r\n599 15 255 255 8 50 1 1 1 1 1 1 ' "$2" "$3" "$2" >"$1/redar.ini"
}
setup "$work/linux" "$work/linux" /
cp "$linux/REDAR.EXE" "$work/linux/REDAR.EXE"
setup "$work/win" "Z:${work//\//\\}\\win" '\'
cp "$win/REDAR.EXE" "$win/plain_dialog_win.exe" "$win/bare_dialog.exe" "$work/win/"
other="${REDAR_WIN_OTHER:-}"
if [ -n "$other" ]; then
  setup "$work/other" "Z:${work//\//\\}\\other" '\'
  cp "$other" "$work/other/REDAR.EXE"
fi

# "MILLISECONDS PEAK-KIB" of one start.
once() { # caption, folder, command...
  local out
  out="$(cd "$2" && "$linux/bench/mapwait" "$1" "$settle" -- "${@:3}")" ||
    { echo "no window \"$1\" from ${*:3}" >&2; exit 1; }
  echo "$out"
}
# The Linux editor keeps its instance socket in TMPDIR, and leaves it
# behind when ended by a signal: a folder of its own, emptied after each
# start. (Wine keeps files of its own in TMPDIR that a start would make anew.)
linux_once() {
  TMPDIR="$work/tmp" once Axis "$work/linux" ./REDAR.EXE
  rm -rf "${work:?}/tmp/"*
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }
mib() { awk -v k="$1" 'BEGIN{printf "%.1f", k/1024}'; }

# One start of each first, not counted: the disk cache and Wine's own.
linux_once >/dev/null
once Axis "$work/win" wine REDAR.EXE >/dev/null
once Axis "$work/win" wine plain_dialog_win.exe >/dev/null
once Bare "$work/win" wine bare_dialog.exe >/dev/null
[ -z "$other" ] || once Axis "$work/other" wine REDAR.EXE >/dev/null

lin=(); wn=(); pl=(); bare=(); linm=(); wnm=(); plm=(); barem=(); ot=(); otm=()
for _ in $(seq "$runs"); do
  read -r t m < <(linux_once); lin+=("$t"); linm+=("$m")
  read -r t m < <(once Axis "$work/win" wine REDAR.EXE); wn+=("$t"); wnm+=("$m")
  read -r t m < <(once Axis "$work/win" wine plain_dialog_win.exe); pl+=("$t"); plm+=("$m")
  read -r t m < <(once Bare "$work/win" wine bare_dialog.exe); bare+=("$t"); barem+=("$m")
  if [ -n "$other" ]; then
    read -r t m < <(once Axis "$work/other" wine REDAR.EXE); ot+=("$t"); otm+=("$m")
  fi
done
[ -n "${VERBOSE:-}" ] && { echo "linux: ${lin[*]}"; echo "wine:  ${wn[*]}"; echo "plain: ${pl[*]}"; echo "bare:  ${bare[*]}"; }
l=$(printf '%s\n' "${lin[@]}" | median)
w=$(printf '%s\n' "${wn[@]}" | median)
p=$(printf '%s\n' "${pl[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)
paired=$(for i in "${!wn[@]}"; do awk -v a="${wn[$i]}" -v b="${pl[$i]}" 'BEGIN{printf "%.4f\n", a/b}'; done | median)
echo "start-up until the main dialog is mapped, median of $runs runs taking turns (ms):"
echo "  Linux $l, Windows under Wine $w (ratio $(ratio "$w" "$l"))"
echo "  the same dialog as a DIALOGEX resource under Wine $p: the editor takes $(ratio "$w" "$p") times that (median of the runs' ratios $(awk -v r="$paired" 'BEGIN{printf "%.2f", r}'))"
echo "  an empty Win32 dialog program under Wine $b (the editor takes $(ratio "$w" "$b") times that)"
if [ -n "$other" ]; then
  o=$(printf '%s\n' "${ot[@]}" | median)
  opaired=$(for i in "${!ot[@]}"; do awk -v a="${ot[$i]}" -v b="${pl[$i]}" 'BEGIN{printf "%.4f\n", a/b}'; done | median)
  echo "  the other build ($other) under Wine $o: $(ratio "$o" "$p") times the DIALOGEX dialog (median of the runs' ratios $(awk -v r="$opaired" 'BEGIN{printf "%.2f", r}')), peak $(mib "$(printf '%s\n' "${otm[@]}" | median)") MiB"
fi
echo "peak resident size, median (MiB): Linux $(mib "$(printf '%s\n' "${linm[@]}" | median)"), Windows under Wine $(mib "$(printf '%s\n' "${wnm[@]}" | median)"), DIALOGEX $(mib "$(printf '%s\n' "${plm[@]}" | median)"), empty $(mib "$(printf '%s\n' "${barem[@]}" | median)")"
echo "REDAR.EXE: Windows $(stat -c %s "$win/REDAR.EXE") bytes, Linux $(stat -c %s "$linux/REDAR.EXE") bytes"
