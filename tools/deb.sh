#!/usr/bin/env bash
# Builds the Debian package of the editor, installing what it needs:
#   bash tools/deb.sh      -> build-deb/tvkedit_<version>_amd64.deb
# The program keeps its name in /usr/lib/tvkedit/REDAR.EXE, beside its icon
# and the marker redar.installed (with it the editor keeps its settings in
# the player's folder, ~/.config/tvkedit); /usr/bin/tvkedit starts it. The
# package's own files (desktop entry, file type, AppStream data, manual
# page, copyright, changelog) are in tools/deb/; the dependencies are worked
# out from the program by dpkg-shlibdeps.
#   REDAR_DEB   the output folder (default build-deb)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh" dpkg-dev
out="${REDAR_DEB:-$here/build-deb}"
src="$here/tools/deb"
version="$(sed -n 's/^project(redar VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
logged="$(sed -n '1s/^tvkedit (\([^)]*\)).*/\1/p' "$src/changelog")"
[ "$logged" = "$version" ] || { echo "deb.sh: tools/deb/changelog is at $logged, the program at $version" >&2; exit 1; }
grep -q "<release version=\"$version\"" "$src/org.tvkedit.TvkEdit.metainfo.xml" \
  || { echo "deb.sh: the AppStream data lists no release $version" >&2; exit 1; }

# Built with all of Debian's hardening flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
build="$out/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --target redar make-png -j"$(nproc)"

umask 022
# The package's tree, where dpkg-shlibdeps looks for it.
root="$out/pkg/debian/tvkedit"
rm -rf "$out/pkg"
lib="$root/usr/lib/tvkedit"
install -d "$lib" "$root/usr/bin" "$root/usr/share/applications" "$root/usr/share/mime/packages" \
  "$root/usr/share/metainfo" "$root/usr/share/man/man1" "$root/usr/share/doc/tvkedit"
install -m 0755 "$build/REDAR.EXE" "$lib/REDAR.EXE"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$lib/REDAR.EXE"
# The icon lies among the system's pixmaps; the program folder names it, as
# the portable folder holds it beside the program.
install -d "$root/usr/share/pixmaps"
install -m 0644 "$here/resources/icon.xpm" "$root/usr/share/pixmaps/tvkedit.xpm"
ln -s ../../share/pixmaps/tvkedit.xpm "$lib/redar.xpm"
echo "Installed by the Debian package tvkedit: the editor keeps its settings in the player's folder." \
  >"$lib/redar.installed"
chmod 0644 "$lib/redar.installed"
# A script that ends in exec: the process is the editor, started by its own
# name and path.
cat >"$root/usr/bin/tvkedit" <<'START'
#!/bin/sh
exec /usr/lib/tvkedit/REDAR.EXE "$@"
START
chmod 0755 "$root/usr/bin/tvkedit"
install -m 0644 "$src/org.tvkedit.TvkEdit.desktop" "$root/usr/share/applications/"
install -m 0644 "$src/tvkedit.xml" "$root/usr/share/mime/packages/"
install -m 0644 "$src/org.tvkedit.TvkEdit.metainfo.xml" "$root/usr/share/metainfo/"
for size in 16 32 48 64 128 256; do
  install -d "$root/usr/share/icons/hicolor/${size}x${size}/apps"
done
mkdir -p "$out/icons"
"$build/tools/make-png" "$here/resources/icon.xpm" "$out/icons" 16 32 48 64 128 256
for size in 16 32 48 64 128 256; do
  install -m 0644 "$out/icons/$size.png" "$root/usr/share/icons/hicolor/${size}x${size}/apps/tvkedit.png"
done
gzip -9n <"$src/tvkedit.1" >"$root/usr/share/man/man1/tvkedit.1.gz"
install -m 0644 "$src/copyright" "$root/usr/share/doc/tvkedit/copyright"
gzip -9n <"$src/changelog" >"$root/usr/share/doc/tvkedit/changelog.gz"
chmod 0644 "$root/usr/share/man/man1/tvkedit.1.gz" "$root/usr/share/doc/tvkedit/changelog.gz"

# The dependencies, from the libraries the program links (the tree is the
# package's by its DEBIAN folder).
install -d "$root/DEBIAN"
printf 'Source: tvkedit\n\nPackage: tvkedit\nArchitecture: amd64\n' >"$out/pkg/debian/control"
depends="$(cd "$out/pkg" && dpkg-shlibdeps -O debian/tvkedit/usr/lib/tvkedit/REDAR.EXE | sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

size="$(du -sk --exclude=DEBIAN "$root" | cut -f1)"
maintainer="$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$src/changelog" | head -n 1)"
cat >"$root/DEBIAN/control" <<CONTROL
Package: tvkedit
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $size
Depends: $depends
Section: utils
Priority: optional
Description: saved-game editor for a Second World War strategy game
 Tvk Edit edits the saved games (*.sv0 to *.sv9) of a turn-based Second
 World War strategy game: the units of either side (experience, strength,
 fuel, ammunition, entrenchment, moves, position, equipment type, transport
 and three flags) and each side's prestige. It writes the game back over the
 same file, byte for byte the same except what was edited, and keeps the
 file as it was beside it before the first save.
 .
 The game's equipment file is needed; it is not part of this package.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb="$out/tvkedit_${version}_amd64.deb"
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
