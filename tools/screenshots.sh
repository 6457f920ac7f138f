#!/usr/bin/env bash
# Renders every dialog of the editor offscreen into docs/, at 100 %
# (docs/<Name>.png) and at 150 % and 200 % screen scale (docs/<Name>@1.5x.png,
# docs/<Name>@2x.png), and the main dialog with a generated game loaded
# (docs/main.png).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh"
build="$here/build-test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target render-dialog render-main
mkdir -p "$here/docs"
for name in Tarvok2 New unable Options Info Transport Stat; do
  "$build/tools/render-dialog" "$name" "$here/docs/$name.png"
  for scale in 1.5 2; do
    "$build/tools/render-dialog" "$name" "$here/docs/$name@${scale}x.png" --scale "$scale"
  done
done
"$build/tools/render-main" "$here/docs/main.png"
