#!/usr/bin/env bash
# Builds the Debian package from an existing build folder (nothing is rebuilt when the
# folder is up to date), checks its file list and its desktop files, runs lintian when
# it is installed, and runs the programs from the package unpacked into a temporary
# root: check-package.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
app_id=$(sed -n 's/^TARVIK_APP_ID:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$app_id" ] || app_id=$(sed -n 's/^set(TARVIK_APP_ID \(.*\))$/\1/p' CMakeLists.txt)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

fail() { echo "check-package: $*" >&2; exit 1; }

rm -rf "$build/package"
cmake --build "$build" --target package >/dev/null
debs=("$build"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $build/package"
deb=${debs[0]}

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
required=(
  /usr/bin/tarvik-cli
  /usr/bin/tarvik-configurator
  /usr/bin/tarvik-sim-panel
  "/usr/share/applications/$app_id.desktop"
  "/usr/share/metainfo/$app_id.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  /usr/share/man/man1/tarvik-cli.1.gz
  /usr/share/man/man1/tarvik-configurator.1.gz
  /usr/share/man/man1/tarvik-sim-panel.1.gz
  /usr/share/tarvik/help/ConfigTarvik_Introduction.htm
  /usr/lib/udev/rules.d/60-tarvik-ftdi.rules
  /usr/share/doc/tarvik-configurator/copyright
  /usr/share/doc/tarvik-configurator/changelog.gz
)
for size in 16 24 32 48 64 128 256; do required+=("/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"); done
for file in "${required[@]}"; do grep -qxF "$file" <<<"$files" || fail "$deb lacks $file"; done
outside=$(grep -v '^/usr/' <<<"$files" | grep -vx '/' || true)
[ -z "$outside" ] || fail "$deb installs outside /usr: $outside"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "$deb: the run-time dependencies were not computed"
[ "$(dpkg-deb -f "$deb" Section)" = electronics ] || fail "$deb: no section"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
entry="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$entry"
grep -qxF "Exec=tarvik-configurator %f" "$entry" || fail "$entry does not start the program with its file"
grep -qxF "Icon=$app_id" "$entry" || fail "$entry does not name the installed icon"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null
if command -v lintian >/dev/null; then
  # Errors fail; warnings and notes that a locally built package draws are shown only.
  lintian --fail-on error "$deb"
else
  echo "check-package: lintian is not installed, not run"
fi

# The programs from the unpacked package, with no display.
cli="$root/usr/bin/tarvik-cli"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$cli" --version)" = "tarvik-cli $version" ] || fail "tarvik-cli --version"
"$cli" new guard "$root/new.cfg"
"$cli" show "$root/new.cfg" --variant guard >/dev/null
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/tarvik-configurator" --version |
  grep -qxF "tarvik-configurator $version" || fail "tarvik-configurator --version"
[ "$("$root/usr/bin/tarvik-sim-panel" --version)" = "tarvik-sim-panel $version" ] || fail "tarvik-sim-panel --version"
echo "check-package: $deb is complete and its programs run"
