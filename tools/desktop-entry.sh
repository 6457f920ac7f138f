#!/bin/sh
# Writes redar.desktop for the program folder this script lies in (after the
# folder was unpacked or moved), so that the entry starts REDAR.EXE there.
# With --menu it also puts the entry into the desktop's application menu
# (~/.local/share/applications).
set -eu
folder=$(cd "$(dirname "$0")" && pwd -P)
[ -x "$folder/REDAR.EXE" ] || { echo "desktop-entry.sh: no REDAR.EXE in $folder" >&2; exit 1; }
# Exec= takes the path in double quotes with " ` $ \ escaped and % doubled;
# the entry's string escaping then doubles every backslash.
exec_path=$(printf '%s/REDAR.EXE' "$folder" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g' -e 's/\\/\\\\/g')
cat >"$folder/redar.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.0
Name=Tvk Edit
Comment=Edit the units and prestige of a saved game
Exec="$exec_path"
Path=$folder
Icon=$folder/redar.xpm
Terminal=false
Categories=Game;StrategyGame;
ENTRY
echo "wrote $folder/redar.desktop"
if [ "${1:-}" = "--menu" ]; then
  apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
  mkdir -p "$apps"
  cp "$folder/redar.desktop" "$apps/redar.desktop"
  command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database "$apps" >/dev/null 2>&1 || true
  echo "added Tvk Edit to the application menu ($apps/redar.desktop)"
fi
