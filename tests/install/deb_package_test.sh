#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch root and runs the
# lister installed there; checks the package's name, version and dependencies, and that lintian
# finds no error and no warning in it (all its tags are printed).
# Usage: deb_package_test.sh BUILD_DIR PROJECT_VERSION BUILT_LISTER DEBIAN_REVISION
set -euo pipefail

build=$1
version=$2
built_lister=$3
revision=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) \
    || { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
shopt -s nullglob
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found ${#debs[@]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = tresvane ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-$revision" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for needed in libqt6widgets6 libqt6webenginewidgets6 libc6 libstdc++6 qt6-qpa-plugins \
    fonts-wqy-zenhei; do
    grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done

dpkg -x "$deb" "$scratch/root"
for f in usr/bin/tresvane usr/bin/tresvane-list usr/share/applications/tresvane.desktop \
    usr/share/metainfo/example.lindenfold.tresvane.metainfo.xml \
    usr/share/icons/hicolor/256x256/apps/tresvane.png usr/share/man/man1/tresvane-list.1.gz \
    usr/share/man/man1/tresvane.1.gz usr/share/doc/tresvane/copyright \
    usr/share/doc/tresvane/changelog.Debian.gz; do
    [ -e "$scratch/root/$f" ] || fail "the package lacks /$f"
done
# Nothing but the programs and their files: no tests, benchmarks or build leftovers.
unexpected=$(cd "$scratch/root" && find . -type f | grep -vE '^\./usr/(bin|share)/' || true)
[ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"

installed=$("$scratch/root/usr/bin/tresvane-list" --version) || fail "the installed lister failed"
[ "$installed" = "$("$built_lister" --version)" ] || fail "installed lister says '$installed'"
grep -qF "$version" <<<"$installed" || fail "'$installed' does not name version $version"
# The window's own command line needs no display.
window_version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$scratch/root/usr/bin/tresvane" --version) \
    || fail "the installed window's --version failed"
[ "$(head -n1 <<<"$window_version")" = "tresvane (Tresvane) $version" ] \
    || fail "the installed window says '$window_version'"

# What Debian's checker says of the package: every tag is shown, errors and warnings fail.
if command -v lintian >/dev/null; then
    status=0
    tags=$(lintian --display-info --allow-root --fail-on error,warning "$deb" 2>&1) || status=$?
    [ -z "$tags" ] || printf 'lintian:\n%s\n' "$tags"
    [ $status -le 1 ] || fail "lintian could not check the package (status $status)"
    if [ $status -ne 0 ] || grep -qE '^[EW]: ' <<<"$tags"; then
        fail "lintian reports errors or warnings"
    fi
else
    echo "lintian is not installed: the package was not checked"
fi
echo "package $(basename "$deb") installs a working lister: $(head -n1 <<<"$installed")"
