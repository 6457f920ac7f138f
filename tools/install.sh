#!/usr/bin/env bash
# Builds the editor and installs it as a portable program folder:
#   bash tools/install.sh DIR [--menu]
# DIR gets REDAR.EXE, its icon redar.xpm and redar.desktop. The editor keeps
# its settings file redar.ini in DIR, so DIR must be your own, writable
# folder. --menu also adds the entry to your desktop's application menu.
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
if [ "$menu" = "--menu" ]; then
  apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
  mkdir -p "$apps"
  cp "$dir/redar.desktop" "$apps/redar.desktop"
  command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database "$apps" >/dev/null 2>&1 || true
  echo "Added Tvk Edit to the application menu ($apps/redar.desktop)."
fi
echo "Installed into $dir; start it there: cd \"$dir\" && ./REDAR.EXE"
