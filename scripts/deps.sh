#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with; skips what is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libzip-dev libftdi1-dev
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xauth
  dpkg-dev file help2man desktop-file-utils appstream lintian
  shared-mime-info libglib2.0-bin libxml2-utils
  libreoffice-calc-nogui can-utils
  qemu-system-x86 linux-image-amd64 busybox-static cpio
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
