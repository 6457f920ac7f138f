#!/usr/bin/env bash
# Builds the Windows edition (REDAR.EXE, mingw-w64) and runs its tests under
# Wine on a headless X server: the window-free tests, the check of what
# REDAR.EXE imports, and the whole program driven through Win32 messages;
# then the players' zip and the installer (tools/test-installer.sh).
# Every test shares one Wine prefix inside the build folder and one
# wineserver for the whole run.
#   REDAR_WIN_BUILD   the build folder (default build-win)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
win="${REDAR_WIN_BUILD:-$here/build-win}"
cmake -S "$here" -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build "$win" -j"$(nproc)"

. "$here/tools/headless.sh"
start_wine_desktop "$win" "$win/wineprefix"
# Tests that start REDAR.EXE run one after the other: a second editor
# running beside the first would be taken for a second start.
ctest --test-dir "$win" --output-on-failure

# The players' zip: REDAR.EXE and README.txt, every line of it ended by CR LF.
packed="$(REDAR_WIN_RELEASE="$win-release" bash "$here/tools/windows.sh")"
zip="$(tail -n 1 <<<"$packed")"
names="$(unzip -Z1 "$zip" | sort | tr '\n' ' ')"
[ "$names" = "README.txt REDAR.EXE " ] || { echo "FAIL: $zip holds: $names" >&2; exit 1; }
unzip -p "$zip" README.txt | awk 'BEGIN { bad = 0 } !/\r$/ { bad = 1 } END { exit bad }' \
  || { echo "FAIL: README.txt in $zip has a line without CR LF" >&2; exit 1; }
unzip -p "$zip" REDAR.EXE | cmp -s - "$win-release/REDAR.EXE" \
  || { echo "FAIL: REDAR.EXE in $zip is not the one built" >&2; exit 1; }
echo "tools/test-windows.sh: $zip checked"

# The installer beside it, installed, used and taken away again under Wine,
# in a prefix of its own.
setup="$(grep -- '^/.*/TvkEdit-[^ ]*-setup\.exe$' <<<"$packed")"
bash "$here/tools/test-installer.sh" "$setup" "$win/tests/wine/redar_drive.exe"
