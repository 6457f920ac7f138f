#!/usr/bin/env bash
# Renders every dialog of the editor offscreen into docs/ (at 100 %, and the
# main dialog also at 150 % and 200 % screen scale).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh"
build="$here/build-test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target render-dialog
mkdir -p "$here/docs"
for name in Tarvok2 New unable Options Info Transport Stat; do
  "$build/tools/render-dialog" "$name" "$here/docs/$name.png"
done
for scale in 1.5 2; do
  "$build/tools/render-dialog" Tarvok2 "$here/docs/Tarvok2@${scale}x.png" --scale "$scale"
done
