#!/bin/sh
# Writes redar.desktop for the program folder this script lies in (after the
# folder was unpacked or moved), so that the entry starts REDAR.EXE there,
# with a saved game it is given (%f) when a file manager opens one with it.
# With --menu it also puts the entry into the desktop's application menu
# (~/.local/share/applications) and makes the saved games' names (*.sv?)
# a file type of their own (~/.local/share/mime), which the entry opens, so
# that file managers offer the editor for them.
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
Exec="$exec_path" %f
Path=$folder
Icon=$folder/redar.xpm
Terminal=false
Categories=Game;StrategyGame;
MimeType=application/x-tvkedit-saved-game;
ENTRY
echo "wrote $folder/redar.desktop"
if [ "${1:-}" = "--menu" ]; then
  apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
  mkdir -p "$apps"
  cp "$folder/redar.desktop" "$apps/redar.desktop"
  command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database "$apps" >/dev/null 2>&1 || true
  echo "added Tvk Edit to the application menu ($apps/redar.desktop)"
  mime="${XDG_DATA_HOME:-$HOME/.local/share}/mime"
  mkdir -p "$mime/packages"
  cat >"$mime/packages/redar.xml" <<'TYPE'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-tvkedit-saved-game">
    <comment>Saved game</comment>
    <glob pattern="*.sv?"/>
  </mime-type>
</mime-info>
TYPE
  command -v update-mime-database >/dev/null 2>&1 && update-mime-database "$mime" >/dev/null 2>&1 || true
  echo "made saved games (*.sv?) a file type that Tvk Edit opens ($mime/packages/redar.xml)"
fi
