#!/usr/bin/env bash
# Builds the Debian package from an existing build folder (nothing is rebuilt when the
# folder is up to date), checks its file list, its desktop files, the file types it
# registers, its manual pages and its maintainer scripts, runs lintian when it is
# installed, and runs the programs from the package unpacked into a temporary root:
# check-package.sh [BUILD_FOLDER]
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
  "/usr/share/mime/packages/$app_id.xml"
  /usr/share/icons/hicolor/scalable/mimetypes/application-x-tarvik-configuration.svg
  /usr/share/icons/hicolor/scalable/mimetypes/application-x-tarvik-keys.svg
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

# The registered file types, with the system's own beside them, as a file manager
# sees them: the program's archives of both variants and its key files are theirs,
# and neither another ZIP nor a text named .cfg is claimed.
check_mime_types() {
  local xml="$root/usr/share/mime/packages/$app_id.xml" data="$root/mime-data" files="$root/mime-files"
  xmllint --noout "$xml"
  mkdir -p "$data/mime/packages" "$files"
  cp /usr/share/mime/packages/freedesktop.org.xml "$xml" "$data/mime/packages/"
  local warnings
  warnings=$(XDG_DATA_HOME="$root/no-user-data" XDG_DATA_DIRS="$data" update-mime-database "$data/mime" 2>&1)
  [ -z "$warnings" ] || fail "update-mime-database: $warnings"
  "$cli" new guard "$files/guard.cfg"
  "$cli" new fire "$files/fire.cfg"
  "$cli" new guard "$files/empty.keys"
  cp "$files/empty.keys" "$files/keys-unnamed"
  printf '[Key1]\r\nKeyIndex=0\r\nKeyLevel=1\r\nDigits=000019C3D75B01\r\n' >"$files/one-key"
  tr -d '\r' <"$files/one-key" >"$files/edited-key"
  printf '[General]\nsize=12\n' >"$files/text.cfg"
  printf 'tarvik.ini\n' >"$files/tarvik.ini"
  (cd "$files" && cmake -E tar cf other.cfg --format=zip text.cfg tarvik.ini)
  local expected=(
    guard.cfg application/x-tarvik-configuration
    fire.cfg application/x-tarvik-configuration
    empty.keys application/x-tarvik-keys
    keys-unnamed application/x-tarvik-keys
    one-key application/x-tarvik-keys
    edited-key application/x-tarvik-keys
    text.cfg text/plain
    other.cfg application/zip
  )
  local i type
  for ((i = 0; i < ${#expected[@]}; i += 2)); do
    type=$(env GIO_USE_VFS=local XDG_DATA_HOME="$root/no-user-data" XDG_DATA_DIRS="$data" \
      gio info -a standard::content-type "$files/${expected[i]}" | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = "${expected[i + 1]}" ] || fail "${expected[i]} is taken for $type, not ${expected[i + 1]}"
  done
}

# The manual pages carry the programs' Russian texts (help2man in the C locale turns
# each letter into question marks), and the --sim-fault list stays a list.
check_manual_pages() {
  local program page
  for program in tarvik-cli tarvik-configurator; do
    page=$(gzip -dc "$root/usr/share/man/man1/$program.1.gz")
    grep -qF "Неисправности имитатора" <<<"$page" || fail "$program(1) lacks its Russian texts"
    if grep -qF "???" <<<"$page"; then fail "$program(1) has question marks for letters"; fi
    grep -A1 -xF ".TP" <<<"$page" | grep -qxF 'status\-before\-key' ||
      fail "$program(1) runs the --sim-fault list together"
  done
}

# Where udev does not run (a container, a chroot), installing and removing the package
# says nothing about it.
check_quiet_scripts() {
  if [ -e /run/udev/control ]; then
    echo "check-package: udev runs here, the scripts' silence without it is not checked"
    return
  fi
  local bin="$root/udev-only" script output
  mkdir -p "$bin"
  ln -s "$(command -v udevadm)" "$bin/udevadm"
  for script in postinst:configure postrm:remove; do
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO "./${script%%:*}" >"$root/${script%%:*}"
    output=$(PATH="$bin" /bin/sh "$root/${script%%:*}" "${script#*:}" 2>&1) ||
      fail "${script%%:*} ${script#*:} failed: $output"
    [ -z "$output" ] || fail "${script%%:*} ${script#*:} without udev says: $output"
  done
}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
cli="$root/usr/bin/tarvik-cli"
entry="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$entry"
grep -qxF "Exec=tarvik-configurator %f" "$entry" || fail "$entry does not start the program with its file"
grep -qxF "Icon=$app_id" "$entry" || fail "$entry does not name the installed icon"
grep -qxF "MimeType=application/x-tarvik-configuration;application/x-tarvik-keys;" "$entry" ||
  fail "$entry does not name the file types the program opens"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null
for icon in "$root"/usr/share/icons/hicolor/scalable/*/*.svg; do xmllint --noout "$icon"; done
check_mime_types
check_manual_pages
check_quiet_scripts
if command -v lintian >/dev/null; then
  # Errors fail; warnings and notes that a locally built package draws are shown only.
  lintian --fail-on error "$deb"
else
  echo "check-package: lintian is not installed, not run"
fi

# The programs from the unpacked package, with no display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$cli" --version)" = "tarvik-cli $version" ] || fail "tarvik-cli --version"
"$cli" new guard "$root/new.cfg"
"$cli" show "$root/new.cfg" --variant guard >/dev/null
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/tarvik-configurator" --version |
  grep -qxF "tarvik-configurator $version" || fail "tarvik-configurator --version"
[ "$("$root/usr/bin/tarvik-sim-panel" --version)" = "tarvik-sim-panel $version" ] || fail "tarvik-sim-panel --version"
echo "check-package: $deb is complete and its programs run"
