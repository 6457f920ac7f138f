#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it. The program
# folder is build/, where the editor keeps its settings file "redar.ini".
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build" --target redar
cd "$here/build"
exec ./REDAR.EXE
