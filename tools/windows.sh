#!/usr/bin/env bash
# Builds the Windows edition with mingw-w64 and packs it for players:
# TvkEdit-<version>-win64.zip in the build folder, holding REDAR.EXE and
# README.txt (CR LF line ends).
#   REDAR_WIN_RELEASE   the build folder (default build-win-release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh" g++-mingw-w64-x86-64 zip unzip
out="${REDAR_WIN_RELEASE:-$here/build-win-release}"
cmake -S "$here" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" --target redar -j"$(nproc)"
x86_64-w64-mingw32-strip "$out/REDAR.EXE"

version="$(sed -n 's/^project(redar VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
stage="$out/package"
rm -rf "$stage"
mkdir -p "$stage"
cp "$out/REDAR.EXE" "$stage/REDAR.EXE"
sed -e "s/@VERSION@/$version/" -e 's/\r$//' -e 's/$/\r/' "$here/docs/windows-README.txt" >"$stage/README.txt"
zip="$out/TvkEdit-$version-win64.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" REDAR.EXE README.txt)
echo "$zip"
