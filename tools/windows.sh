#!/usr/bin/env bash
# Builds the Windows edition with mingw-w64 and packs it for players, in the
# build folder: TvkEdit-<version>-win64.zip, holding REDAR.EXE and README.txt
# (CR LF line ends), and the installer TvkEdit-<version>-setup.exe (NSIS,
# tools/windows-setup.nsi) with the same two files. Prints each file's
# SHA-256 (also written to SHA256SUMS there), then the zip's path last.
#   REDAR_WIN_RELEASE   the build folder (default build-win-release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh" g++-mingw-w64-x86-64 zip unzip nsis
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
setup="$out/TvkEdit-$version-setup.exe"
rm -f "$setup"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$here/resources/icon.ico" \
  -DOUTFILE="$setup" "$here/tools/windows-setup.nsi" >"$out/makensis.log" \
  || { cat "$out/makensis.log" >&2; exit 1; }
echo "$setup"
(cd "$out" && sha256sum "$(basename "$setup")" "$(basename "$zip")" && cd "$stage" && sha256sum REDAR.EXE README.txt) \
  >"$out/SHA256SUMS"
sed 's/^/SHA-256 /' "$out/SHA256SUMS"
echo "$zip"
