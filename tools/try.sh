#!/usr/bin/env bash
# Tries the editor without the game: builds it, installs a program folder
# into build/try/, writes invented samples into build/try/samples/ (an
# equipment file ZEVOZIDI.EQP and two saved games, game1.sv1 and game2.sv2)
# and starts the editor in build/try/.
#   bash tools/try.sh          keeps the settings of the last try
#   bash tools/try.sh --fresh  forgets them: the New Installation dialog comes up
# The samples are written anew on every start, so edits can be tried again.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh"
build="$here/build"
try="$build/try"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target redar redar-gen
cmake --install "$build" --prefix "$try" >/dev/null
mkdir -p "$try/samples"
"$build/tools/redar-gen" samples "$try/samples"
[ "${1:-}" = "--fresh" ] && rm -f "$try/redar.ini"
if [ ! -f "$try/redar.ini" ]; then
  echo "First start: in \"New Installation\" press Browse and choose $try/samples/ZEVOZIDI.EQP, then Ok."
fi
echo "Load opens $try/samples/game1.sv1 or game2.sv2 (in game2 one Allies unit stands off the map)."
cd "$try"
exec ./REDAR.EXE
