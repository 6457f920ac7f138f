#!/usr/bin/env bash
# Tests the Debian package on this machine (as root, as CI runs): builds it
# (tools/deb.sh), runs lintian (its output kept in build-deb/lintian.txt) and
# the desktop entry's and AppStream data's validators, installs it with apt,
# checks its files and what the system made of them, plays the installed
# editor's first start with a game (tests/deb/run-installed.sh: the settings
# in the player's folder and none under /usr), then purges it and checks
# that none of its files is left. A tvkedit installed before is purged first.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "tools/test-deb.sh installs a package: run it as root" >&2; exit 1; }
bash "$here/tools/deps.sh" dpkg-dev lintian desktop-file-utils appstream shared-mime-info
out="${REDAR_DEB:-$here/build-deb}"
deb="$(REDAR_DEB="$out" bash "$here/tools/deb.sh" | tail -n 1)"
cmake --build "$out/build" --target redar-gen >/dev/null

failed=0
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }

# lintian: no error and no warning (informational and pedantic notes are
# listed too).
lintian --info --pedantic "$deb" >"$out/lintian.txt" 2>&1 || true
cat "$out/lintian.txt"
! grep -E '^[EW]: ' "$out/lintian.txt" >/dev/null || fail "lintian reports errors or warnings"

unpacked="$out/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/org.tvkedit.TvkEdit.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.tvkedit.TvkEdit.metainfo.xml" \
  || fail "appstreamcli validate"

# Installed as a player installs it; whatever an earlier run left goes first,
# and the package goes again however this run ends.
installed() { dpkg-query -W -f='${Status}' tvkedit 2>/dev/null | grep -q "installed"; }
purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tvkedit >"$out/apt-purge.txt" 2>&1; }
# What the package and the editor under test may leave in its folders when a
# check fails (a settings file the editor wrote there).
tidy() { rm -rf /usr/lib/tvkedit /usr/share/doc/tvkedit; }
trap 'if installed; then purge || true; fi; tidy' EXIT
if installed; then
  purge
fi
tidy
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$out/apt-install.txt" 2>&1 \
  || { cat "$out/apt-install.txt" >&2; fail "apt-get install $deb"; exit 1; }
files="$(dpkg -L tvkedit)"
for f in /usr/lib/tvkedit/REDAR.EXE /usr/lib/tvkedit/redar.xpm /usr/lib/tvkedit/redar.installed \
         /usr/share/pixmaps/tvkedit.xpm \
         /usr/bin/tvkedit /usr/share/applications/org.tvkedit.TvkEdit.desktop \
         /usr/share/mime/packages/tvkedit.xml /usr/share/metainfo/org.tvkedit.TvkEdit.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/tvkedit.png /usr/share/man/man1/tvkedit.1.gz \
         /usr/share/doc/tvkedit/copyright /usr/share/doc/tvkedit/changelog.gz; do
  grep -qx "$f" <<<"$files" && [ -e "$f" ] || fail "$f is not installed"
done
[ -x /usr/lib/tvkedit/REDAR.EXE ] || fail "REDAR.EXE is not executable"
[ "$(tail -n 1 /usr/bin/tvkedit)" = 'exec /usr/lib/tvkedit/REDAR.EXE "$@"' ] || fail "/usr/bin/tvkedit does not end in exec"
# The file type as the desktop knows it (shared-mime-info's trigger).
grep -q '^application/x-tvkedit-saved-game:\*\.sv1$' /usr/share/mime/globs \
  || fail "the saved games' file type is not in the MIME database"
man -w tvkedit >/dev/null 2>&1 || fail "man finds no tvkedit(1)"
appstreamcli validate --no-net /usr/share/metainfo/org.tvkedit.TvkEdit.metainfo.xml >/dev/null \
  || fail "appstreamcli validate of the installed file"

# The installed editor, started with a game.
bash "$here/tests/deb/run-installed.sh" tvkedit "$out/build/tools/redar-gen" || fail "the installed editor"

# Purged, nothing of it is left.
purge || { cat "$out/apt-purge.txt" >&2; fail "apt-get purge tvkedit"; }
installed && fail "tvkedit is still installed"
left=""
while read -r f; do
  [ -f "$f" ] || [ -L "$f" ] && left+="$f "
done <<<"$files"
[ -e /usr/lib/tvkedit ] && left+="/usr/lib/tvkedit "
[ -e /usr/share/doc/tvkedit ] && left+="/usr/share/doc/tvkedit "
[ -z "$left" ] || fail "left after the purge: $left"
grep -q 'x-tvkedit-saved-game' /usr/share/mime/globs && fail "the file type is still in the MIME database"

if [ "$failed" -gt 0 ]; then
  echo "tools/test-deb.sh: $failed check(s) failed" >&2
  exit 1
fi
echo "tools/test-deb.sh: $deb checked"
