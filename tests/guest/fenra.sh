#!/usr/bin/env bash
# Runs a guest test with a simulated Fenra adapter and panel on this machine behind an
# emulated FTDI chip (QEMU's usb-serial, vendor 0403, product 6001, serial FENRASIM1),
# which the guest's kernel drives with ftdi_sio:
#   tests/guest/fenra.sh TARVIK_CLI TARVIK_SIM_PANEL SCRIPT
# SCRIPT runs in the guest with tarvik-cli and the panel's МАСТЕР key as arguments.
# The simulated panel must end cleanly (no write frame lost) for the test to pass.
set -euo pipefail
cli=$1 sim_panel=$2 script=$3
here=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d /tmp/tarvik-fenra-XXXXXX)
trap 'kill "$panel" 2>/dev/null || true; rm -rf "$folder"' EXIT
"$sim_panel" --fenra-socket "$folder/fenra.sock" --listen guard >"$folder/panel.out" 2>"$folder/panel.err" &
panel=$!
for _ in $(seq 100); do [ -S "$folder/fenra.sock" ] && break; sleep 0.05; done
key=$(awk '{ print $NF }' "$folder/panel.out")
status=0
GUEST_QEMU_ARGS="-device qemu-xhci,id=xhci -chardev socket,id=fenra,path=$folder/fenra.sock
  -device usb-serial,bus=xhci.0,chardev=fenra,serial=FENRASIM1" \
  bash "$here/../../scripts/guest.sh" "sh $script $cli $key" || status=$?
panel_status=0
wait "$panel" || panel_status=$?
if [ "$panel_status" -ne 0 ]; then
  echo "the simulated panel ended with $panel_status: $(cat "$folder/panel.err")"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
