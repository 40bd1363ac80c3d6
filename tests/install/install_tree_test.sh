#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs there: both programs,
# the desktop entry, the icons at each theme size, a valid AppStream description and the
# lister's manual page, which must describe every option the lister's --help names.
# Usage: install_tree_test.sh BUILD_DIR
set -euo pipefail

build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
root=$scratch/usr

for f in bin/tresvane bin/tresvane-list; do
    [ -x "$root/$f" ] || fail "$f is not installed as a program"
done
[ -f "$root/share/applications/tresvane.desktop" ] || fail "no desktop entry"
metainfo=$root/share/metainfo/example.lindenfold.tresvane.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream description"

# Each icon is a PNG of the size its folder names.
for size in 16 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/tresvane.png
    [ -f "$icon" ] || fail "no ${size}px icon"
    [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
        || fail "${size}px icon is not a PNG"
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$dims" = "${size}x${size}" ] || fail "${size}px icon is $dims"
done

# The desktop entry names the icon and the program that are installed.
grep -qx 'Icon=tresvane' "$root/share/applications/tresvane.desktop" || fail "desktop entry icon"
grep -qx 'Exec=tresvane' "$root/share/applications/tresvane.desktop" || fail "desktop entry program"

# The description is valid, and its release is the version the lister reports.
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --explain "$metainfo" || fail "AppStream description is not valid"
else
    echo "appstreamcli is not installed: the AppStream description was not validated"
fi
version=$("$root/bin/tresvane-list" --version | head -n1 | awk '{ print $NF }')
grep -q "<release version=\"$version\"" "$metainfo" \
    || fail "the description's release is not the lister's version $version"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/tresvane.desktop" || fail "desktop entry"
fi

# The manual pages: every long option of each program's --help is described, and each renders
# without warnings.
for program in tresvane-list tresvane; do
    man_page=$root/share/man/man1/$program.1.gz
    [ -f "$man_page" ] || fail "no manual page for $program"
    source=$(gzip -dc "$man_page" | sed 's/\\-/-/g')
    options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/$program" --help \
        | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    [ -n "$options" ] || fail "$program --help names no options"
    for option in $options; do
        grep -qF -- "$option" <<<"$source" || fail "the manual page does not describe $option"
    done
    if command -v man >/dev/null; then
        warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$man_page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "the manual page of $program does not render cleanly: $warnings"
    fi
done

# The copyright (machine-readable) and the changelog, and the licence the programs state.
doc=$root/share/doc/tresvane
dep5=https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
[ "$(head -n1 "$doc/copyright")" = "Format: $dep5" ] || fail "the copyright file is not machine-readable"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "the copyright file names no GPL-3+ licence"
gzip -dc "$doc/changelog.Debian.gz" | head -n1 | grep -qF "tresvane ($version-" \
    || fail "the changelog does not start with version $version"
for program in tresvane-list tresvane; do
    env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/$program" --version \
        | grep -qF 'License GPLv3+' || fail "$program --version states no licence"
done
grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" \
    || fail "the AppStream description states another licence"
echo "installed tree is complete"
