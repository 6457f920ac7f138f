#!/usr/bin/env bash
# Tests the Windows installer under Wine, in a fresh Wine prefix of its own
# on its own headless X server:
#   bash tools/test-installer.sh SETUP.EXE REDAR_DRIVE.EXE
# A running editor keeps the installer and the uninstaller from replacing or
# removing it; the first page's choice of whom for gives its folder on the
# next (redar_drive --setup-pages). Then for the player (the default) and for
# everyone (/ALLUSERS): an older version installed silently first, then
# SETUP.EXE over it; the files, the Start menu entry, the entry among the
# installed programs and the saved games' file type are checked, a game is
# opened by the registered open command (redar_drive --open plays the first
# start and checks where the settings went), and the silent uninstall takes
# all of it away but the game, the settings and a name's default that
# another program holds. The registry values the
# installer wrote are kept in registry-*.txt beside SETUP.EXE.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ne 2 ]; then
  echo "usage: bash tools/test-installer.sh SETUP.EXE REDAR_DRIVE.EXE" >&2
  exit 2
fi
setup="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
drive="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
out="$(dirname "$setup")"
work="$out/setup-test"
version="$(sed -n 's/^project(redar VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
bash "$here/tools/deps.sh" nsis wine64 xvfb

# A fresh prefix every run: nothing of an earlier run is found installed.
rm -rf "$work"
mkdir -p "$work"
. "$here/tools/headless.sh"
start_wine_desktop "$work" "$work/prefix"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
# Programs started here get this folder as their working folder.
cd "$work"

failed=0
passed_to=0
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }
# "ok" for a group of checks none of which failed.
ok() { [ "$failed" != "$passed_to" ] || echo "ok $*"; passed_to=$failed; }

# Wine commands write into files, never into a pipe: what they start may
# keep a pipe open long after (see the notes on packaging).
run() { wine "$@" >"$work/out.txt" 2>"$work/err.txt" </dev/null; }
# The value NAME (empty: the default value) of KEY as "TYPE DATA", or
# nothing when there is none.
regval() {
  local key="$1" name="$2" rc=0
  if [ -z "$name" ]; then
    wine reg query "$key" /ve >"$work/reg.txt" 2>/dev/null </dev/null || rc=$?
    name="(Default)"
  else
    wine reg query "$key" /v "$name" >"$work/reg.txt" 2>/dev/null </dev/null || rc=$?
  fi
  [ "$rc" -eq 0 ] || return 0
  tr -d '\r' <"$work/reg.txt" | awk -v name="$name" '
    { line = $0; sub(/^    /, "", line)
      if (index(line, name "    ") == 1) { line = substr(line, length(name) + 5); sub(/    /, " ", line); print line } }'
}
has_key() { wine reg query "$1" >/dev/null 2>&1 </dev/null; }
expect_val() { # KEY NAME "TYPE DATA" WHAT
  local got
  got="$(regval "$1" "$2")"
  [ "$got" = "$3" ] || fail "$4: $1 ${2:-(Default)} is '$got', expected '$3'"
}
# The folders of the prefix, as Windows names them and as Unix paths.
winenv() { run cmd /c echo "%$1%"; tr -d '\r\n' <"$work/out.txt"; }
unix() { winepath -u "$1" 2>/dev/null </dev/null; }

localappdata="$(winenv LOCALAPPDATA)"
appdata="$(winenv APPDATA)"
programdata="$(winenv ProgramData)"
programfiles="$(winenv ProgramFiles)"
echo "LOCALAPPDATA=$localappdata APPDATA=$appdata ProgramFiles=$programfiles ProgramData=$programdata"

# An older version of the same installer, to be replaced in place.
older="$work/TvkEdit-0.9-setup.exe"
makensis -V2 -DVERSION=0.9 -DSTAGE="$out/package" -DOUTFILE="$older" "$here/tools/windows-setup.nsi" \
  >"$work/makensis.log" || { cat "$work/makensis.log" >&2; exit 1; }

games="$(unix 'C:\Games')"
check_mode() {
  local mode="$1" root dir_win smp option
  if [ "$mode" = allusers ]; then
    root=HKLM option=/ALLUSERS
    dir_win="$programfiles\\Tvk Edit"
    smp="$programdata\\Microsoft\\Windows\\Start Menu\\Programs"
  else
    root=HKCU option=/CURRENTUSER
    dir_win="$localappdata\\Programs\\Tvk Edit"
    smp="$appdata\\Microsoft\\Windows\\Start Menu\\Programs"
  fi
  local dir lnk classes="$root\\Software\\Classes" key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TvkEdit"
  dir="$(unix "$dir_win")"
  lnk="$(unix "$smp\\Tvk Edit.lnk")"
  echo "== $mode: $dir_win"

  # Another program holds the default of .sv7 before the install.
  run reg add "$classes\\.sv7" /ve /d Other.Program /f

  local args=(/S)
  [ "$mode" = allusers ] && args+=(/ALLUSERS)
  run "$older" "${args[@]}" || fail "$mode: the older installer failed ($?)"
  expect_val "$key" DisplayVersion "REG_SZ 0.9" "$mode: the older version"
  run "$setup" "${args[@]}" || fail "$mode: the installer failed ($?)"

  # The files: the program, its readme, the installed marker, the uninstaller.
  local names
  names="$(cd "$dir" 2>/dev/null && ls | sort | tr '\n' ' ')"
  [ "$names" = "README.txt REDAR.EXE redar.installed uninstall.exe " ] || fail "$mode: $dir holds: $names"
  cmp -s "$dir/REDAR.EXE" "$out/package/REDAR.EXE" || fail "$mode: REDAR.EXE is not the one built"
  cmp -s "$dir/README.txt" "$out/package/README.txt" || fail "$mode: README.txt is not this version's"
  [ -f "$lnk" ] && tr -d '\0' <"$lnk" | grep -q 'REDAR\.EXE' || fail "$mode: no Start menu entry at $lnk"
  ok "$mode: files and Start menu entry"

  # The entry among the installed programs, one for the older and the new.
  expect_val "$key" DisplayName "REG_SZ Tvk Edit" "$mode"
  expect_val "$key" DisplayVersion "REG_SZ $version" "$mode"
  expect_val "$key" DisplayIcon "REG_SZ $dir_win\\REDAR.EXE,0" "$mode"
  expect_val "$key" Publisher "REG_SZ Tvk Edit" "$mode"
  expect_val "$key" InstallLocation "REG_SZ $dir_win" "$mode"
  expect_val "$key" UninstallString "REG_SZ \"$dir_win\\uninstall.exe\" $option" "$mode"
  expect_val "$key" QuietUninstallString "REG_SZ \"$dir_win\\uninstall.exe\" $option /S" "$mode"
  expect_val "$key" NoModify "REG_DWORD 0x1" "$mode"
  expect_val "$key" NoRepair "REG_DWORD 0x1" "$mode"
  local size kib
  size="$(regval "$key" EstimatedSize)"
  kib=$(( ($(stat -c %s "$dir/REDAR.EXE") + $(stat -c %s "$dir/README.txt") + $(stat -c %s "$dir/uninstall.exe")) / 1024 ))
  [[ "$size" =~ ^REG_DWORD\ 0x[0-9a-f]+$ ]] && [ $(( ${size#REG_DWORD } )) -ge "$kib" ] \
    || fail "$mode: EstimatedSize is '$size', expected at least $kib KiB"
  run reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s
  [ "$(tr -d '\r' <"$work/out.txt" | grep -c 'DisplayName    REG_SZ    Tvk Edit$')" = 1 ] \
    || fail "$mode: not one entry among the installed programs after installing over the older version"
  ok "$mode: the entry among the installed programs"

  # The file type, and each saved game's name offering it.
  expect_val "$classes\\TvkEdit.SavedGame" "" "REG_SZ Saved game" "$mode"
  expect_val "$classes\\TvkEdit.SavedGame\\DefaultIcon" "" "REG_SZ $dir_win\\REDAR.EXE,0" "$mode"
  expect_val "$classes\\TvkEdit.SavedGame\\shell\\open\\command" "" "REG_SZ \"$dir_win\\REDAR.EXE\" \"%1\"" "$mode"
  local n
  for n in 0 1 2 3 4 5 6 7 8 9; do
    expect_val "$classes\\.sv$n\\OpenWithProgids" TvkEdit.SavedGame "REG_NONE " "$mode"
    if [ "$n" = 7 ]; then
      expect_val "$classes\\.sv$n" "" "REG_SZ Other.Program" "$mode: the default another program held"
    else
      expect_val "$classes\\.sv$n" "" "REG_SZ TvkEdit.SavedGame" "$mode"
    fi
  done
  ok "$mode: the file type"
  {
    for k in "$key" "$classes\\TvkEdit.SavedGame" "$classes\\.sv1" "$classes\\.sv7"; do
      wine reg query "$k" /s </dev/null 2>&1 || echo "(no key $k)"
    done
  } >"$out/registry-$mode.txt"
  tr -d '\r' <"$out/registry-$mode.txt" | sed '/^$/d'

  # A game opened by the registered command, as the shell opens it.
  local command
  command="$(regval "$classes\\TvkEdit.SavedGame\\shell\\open\\command" "")"
  command="${command#REG_SZ }"
  rm -rf "$games"
  wine "$drive" --open "$command" 'C:\Games' >"$work/drive.txt" 2>&1 </dev/null || fail "$mode: the game opened by the open command"
  cat "$work/drive.txt"
  local game_sum
  game_sum="$(sha256sum <"$games/opened.sv1")"

  # Another program takes the default of .sv8 after the install.
  run reg add "$classes\\.sv8" /ve /d Later.Program /f

  # The silent uninstall, as the entry among the installed programs says.
  run "$dir_win\\uninstall.exe" $option /S || fail "$mode: the uninstaller failed"
  for _ in $(seq 300); do
    [ -e "$dir" ] || break
    sleep 0.1
  done
  [ ! -e "$dir" ] || fail "$mode: $dir is left: $(ls -A "$dir" | tr '\n' ' ')"
  [ ! -e "$lnk" ] || fail "$mode: the Start menu entry is left"
  ! has_key "$key" || fail "$mode: the entry among the installed programs is left"
  ! has_key "$classes\\TvkEdit.SavedGame" || fail "$mode: the file type is left"
  for n in 0 1 2 3 4 5 6 9; do
    ! has_key "$classes\\.sv$n" || fail "$mode: $classes\\.sv$n is left"
  done
  expect_val "$classes\\.sv7" "" "REG_SZ Other.Program" "$mode: after the uninstall"
  expect_val "$classes\\.sv8" "" "REG_SZ Later.Program" "$mode: after the uninstall"
  ! has_key "$classes\\.sv7\\OpenWithProgids" || fail "$mode: .sv7 still offers the file type"
  ! has_key "$classes\\.sv8\\OpenWithProgids" || fail "$mode: .sv8 still offers the file type"
  [ "$(sha256sum <"$games/opened.sv1")" = "$game_sum" ] || fail "$mode: the game changed"
  [ -f "$(unix "$appdata\\Tvk Edit\\redar.ini")" ] || fail "$mode: the player's settings are gone"
  ok "$mode: the uninstall"
  run reg delete "$classes\\.sv7" /f || true
  run reg delete "$classes\\.sv8" /f || true
}

# While the editor runs, neither the installer nor the uninstaller replace
# or remove it: silent, both end with 2 and leave the files alone. (In a
# folder without blanks: _?=, which runs the uninstaller in place and to its
# end rather than a copy of it, must come last, unquoted.)
check_running() {
  local dir_win='C:\TvkRun' dir rc
  dir="$(unix "$dir_win")"
  echo "== while the editor runs: $dir_win"
  run "$setup" /S "/D=$dir_win" || fail "running: the installer failed"
  wine "$dir/REDAR.EXE" >/dev/null 2>&1 </dev/null &
  local editor=$!
  # The installer is the test of whether the editor runs yet: until it
  # does, the installer puts the same files there again.
  for _ in $(seq 100); do
    echo changed >"$dir/redar.installed"
    rc=0
    run "$setup" /S "/D=$dir_win" || rc=$?
    [ "$rc" = 0 ] || break
    sleep 0.2
  done
  [ "$rc" = 2 ] || fail "running: the installer ended with $rc while the editor ran, expected 2"
  [ "$(cat "$dir/redar.installed")" = changed ] || fail "running: the installer replaced the files while the editor ran"
  rc=0
  run "$dir_win\\uninstall.exe" /CURRENTUSER /S "_?=$dir_win" || rc=$?
  [ "$rc" = 2 ] || fail "running: the uninstaller ended with $rc while the editor ran, expected 2"
  [ -f "$dir/README.txt" ] && [ -f "$dir/uninstall.exe" ] || fail "running: the uninstaller took files away while the editor ran"
  has_key 'HKCU\Software\Classes\TvkEdit.SavedGame' || fail "running: the uninstaller took the file type away while the editor ran"
  kill "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  rc=0
  run "$dir_win\\uninstall.exe" /CURRENTUSER /S "_?=$dir_win" || rc=$?
  [ "$rc" = 0 ] || fail "running: the uninstaller ended with $rc after the editor had ended"
  # (The uninstaller run in place cannot take itself away.)
  rm -f "$dir/uninstall.exe"
  rmdir "$dir" 2>/dev/null || fail "running: $dir is left: $(ls -A "$dir" | tr '\n' ' ')"
  ! has_key 'HKCU\Software\Classes\TvkEdit.SavedGame' || fail "running: the file type is left"
  ok "running: not replaced nor removed while the editor runs"
}

# Started without options, the installer's first page offers the install
# for the player and the one for everyone, each with its folder on the next
# page (redar_drive --setup-pages); cancelled, it installs nothing.
check_pages() {
  echo "== the installer's pages"
  wine "$drive" --setup-pages "$setup" "$work" >"$work/pages.txt" 2>&1 </dev/null || fail "pages: the installer's pages"
  cat "$work/pages.txt"
  local d
  for d in "$localappdata\\Programs\\Tvk Edit" "$programfiles\\Tvk Edit"; do
    [ ! -e "$(unix "$d")" ] || fail "pages: the cancelled installer made $d"
  done
  ! has_key 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TvkEdit' || fail "pages: the cancelled installer registered itself"
  ok "pages: the choice of whom for, and its folder"
}

check_running
check_pages
check_mode user
check_mode allusers
if [ "$failed" -gt 0 ]; then
  echo "tools/test-installer.sh: $failed check(s) failed" >&2
  exit 1
fi
echo "tools/test-installer.sh: $setup checked"
