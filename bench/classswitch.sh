#!/usr/bin/env bash
# How long a class switch ("All", 424 entries, and "Infantry") keeps the
# dialogs from answering, in both editions on one X server in one run: the
# Linux edition (bench_classswitch, build-test/) and the Windows edition
# under Wine (bench/classswitch_win.cpp driving REDAR.EXE of build-win/),
# in the main dialog and in View Statistics. Each prints the median of its
# clicks, from the click's message until the dialog answers again.
#   bash bench/classswitch.sh [rounds]      (default 11)
# REDAR_WIN_OTHER: the REDAR.EXE of another build (an older commit's, say),
# driven the same way right after, from a program folder of its own.
# REDAR_WINE_CHANNELS: Wine's debug channels for the Windows edition's run
# (+timestamp,+listbox,+scroll, say), written to wine-channels.log in the
# current folder.
# Needs both builds with -DBUILD_TESTING=ON (bash tools/test.sh makes them),
# or REDAR_LINUX_BUILD and REDAR_WIN_BUILD.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-11}"
linux="$(realpath "${REDAR_LINUX_BUILD:-$here/build-test}")"
win="$(realpath "${REDAR_WIN_BUILD:-$here/build-win}")"
for f in "$linux/bench/bench_classswitch" "$linux/tools/redar-gen" "$win/REDAR.EXE" "$win/classswitch_win.exe"; do
  [ -f "$f" ] || { echo "missing $f: build both editions with -DBUILD_TESTING=ON first" >&2; exit 1; }
done

work="$(mktemp -d /tmp/redar-switch.XXXXXX)"
. "$here/tools/headless.sh"
start_wine_desktop "$work" "$win/wineprefix" --remove

mkdir -p "$work/win" "$work/home" "$work/run"
chmod 700 "$work/run"
"$linux/tools/redar-gen" samples "$work/win" >/dev/null
printf 'Z:%s\\ZEVOZIDI.EQP\r\nZ:%s\r\n599 15 255 255 8 50 1 1 1 1 1 1 ' "${work//\//\\}\\win" "${work//\//\\}\\win" >"$work/win/redar.ini"
cp "$win/REDAR.EXE" "$win/classswitch_win.exe" "$work/win/"
other="${REDAR_WIN_OTHER:-}"
if [ -n "$other" ]; then
  mkdir -p "$work/other"
  "$linux/tools/redar-gen" samples "$work/other" >/dev/null
  sed 's/\\win/\\other/g' "$work/win/redar.ini" >"$work/other/redar.ini"
  cp "$other" "$work/other/REDAR.EXE"
fi

echo "Linux edition (Qt on Xvfb):"
(cd "$work" && HOME="$work/home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb "$linux/bench/bench_classswitch" "$rounds") | sed 's/^/  /'
echo "Windows edition under Wine:"
channels="${REDAR_WINE_CHANNELS:-}"
log=/dev/stderr
[ -z "$channels" ] || log="$PWD/wine-channels.log"
(cd "$work/win" && WINEDEBUG="${channels:--all}" wine classswitch_win.exe "Z:${work//\//\\}\\win\\REDAR.EXE" "Z:${work//\//\\}\\win" "$rounds" 2>"$log") |
  tr -d '\r' | sed 's/^/  /'
if [ -n "$other" ]; then
  echo "the other build under Wine ($other):"
  (cd "$work/win" && wine classswitch_win.exe "Z:${work//\//\\}\\other\\REDAR.EXE" "Z:${work//\//\\}\\other" "$rounds") |
    tr -d '\r' | sed 's/^/  /'
fi
