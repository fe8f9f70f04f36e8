#!/usr/bin/env bash
# The read benchmark through the kernel's own drivers, in the virtual machine of
# scripts/guest.sh (software emulation: the figures are a record, not a goal):
# tarvik-link-bench on a virtual CAN interface with tarvik-sim-panel on it, and through
# an emulated FTDI chip and ftdi_sio with tarvik-sim-panel behind the chip's socket here.
#   scripts/guest-bench.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
folder=$(mktemp -d /tmp/tarvik-guest-bench-XXXXXX)
trap 'kill "$panel" 2>/dev/null || true; rm -rf "$folder"' EXIT
"$build/src/tarvik-sim-panel" --fenra-socket "$folder/fenra.sock" --listen guard >"$folder/panel.out" &
panel=$!
for _ in $(seq 100); do [ -s "$folder/panel.out" ] && break; sleep 0.05; done
key=$(awk '{ print $NF }' "$folder/panel.out")
GUEST_QEMU_ARGS="-device qemu-xhci,id=xhci -chardev socket,id=fenra,path=$folder/fenra.sock
  -device usb-serial,bus=xhci.0,chardev=fenra,serial=FENRABENCH" bash scripts/guest.sh "
ip link add vcan0 type vcan && ip link set vcan0 up
$build/src/tarvik-sim-panel --can vcan0 guard >/tmp/panel.out &
for i in \$(seq 100); do [ -s /tmp/panel.out ] && break; sleep 0.1; done
$build/bench/tarvik-link-bench --can vcan0 \$(awk '{ print \$NF }' /tmp/panel.out)
modprobe -a xhci_pci ftdi_sio
for i in \$(seq 50); do [ -e /dev/ttyUSB0 ] && break; sleep 0.1; done
$build/bench/tarvik-link-bench --device FENRABENCH $key
"
