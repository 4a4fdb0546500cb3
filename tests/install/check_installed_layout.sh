#!/bin/sh
# Installs the build into a scratch prefix and checks that the desktop finds what it looks for:
# the program, the launcher entry naming an icon that exists at every size, the AppStream file
# whose release is the version the program reports.
#   check_installed_layout.sh BUILD_DIR PREFIX DESKTOP_ID "SIZES"
set -eu
build=$1 prefix=$2 id=$3 sizes=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

program=$prefix/bin/kovalinth
entry=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -x "$program" ] || fail "no program at $program"
[ -f "$entry" ] || fail "no launcher entry at $entry"
[ -f "$metainfo" ] || fail "no AppStream file at $metainfo"

# The audio module (the chime, the voice messages), which the program opens from its library folder.
[ -n "$(find "$prefix" -path '*/kovalinth/kovalinth_audio.so' -type f)" ] ||
  fail "no audio module under $prefix"

key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
[ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon), not $id"
[ -x "$prefix/bin/$(key Exec)" ] || fail "Exec=$(key Exec) is not the installed program"
[ "$(key StartupWMClass)" = Kovalinth ] || fail "StartupWMClass=$(key StartupWMClass)"

# Each PNG is as large as the folder it is in says (width and height from its IHDR chunk).
for size in $sizes; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no $size px icon at $png"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
grep -q '<svg' "$svg" 2>/dev/null || fail "no scalable icon at $svg"

# The release the AppStream file announces is the version the program (and its settings
# screen) shows.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version | sed -n 's/^Kovalinth //p')
[ -n "$version" ] || fail "the installed program did not tell its version"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in $metainfo"
grep -q "<id>$id</id>" "$metainfo" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream file does not launch $id.desktop"
echo "installed layout under $prefix: ok (version $version)"
