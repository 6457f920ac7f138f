#!/usr/bin/env bash
# Builds the editor and installs it as a portable program folder:
#   bash tools/install.sh DIR [--menu]
# DIR gets REDAR.EXE, its icon redar.xpm and redar.desktop. The editor keeps
# its settings file redar.ini in DIR, or in ~/.config/tvkedit/ where DIR
# takes no files. --menu also adds the entry to your desktop's application menu and
# makes file managers offer the editor for saved games (*.sv?).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ] || [ "${1#-}" != "$1" ]; then
  echo "usage: bash tools/install.sh DIR [--menu]" >&2
  exit 2
fi
mkdir -p "$1"
dir="$(cd "$1" && pwd)"
menu="${2:-}"
bash "$here/tools/deps.sh"
build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target redar
cmake --install "$build" --prefix "$dir"
# The folder's own script registers the entry and the saved games' file
# type, as it does for a folder unpacked from the archive.
if [ "$menu" = "--menu" ]; then
  sh "$dir/desktop-entry.sh" --menu
fi
echo "Installed into $dir; start it there: cd \"$dir\" && ./REDAR.EXE"
