#!/usr/bin/env bash
# Runs a guest test with simulated Fenra adapters and panels on this machine behind
# emulated FTDI chips (QEMU's usb-serial, vendor 0403, product 6001), which the guest's
# kernel drives with ftdi_sio:
#   tests/guest/fenra.sh TARVIK_CLI TARVIK_SIM_PANEL SCRIPT
# Three chips: FENRAGUARD with a guard panel, FENRAFIRE with a fire panel, FENRAPULL with
# a guard panel whose adapter is pulled out part-way through a read. SCRIPT runs in the
# guest with tarvik-cli and the three panels' МАСТЕР keys as arguments. Every simulated
# panel must end cleanly (no write frame lost) for the test to pass.
set -euo pipefail
cli=$1 sim_panel=$2 script=$3
here=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d /tmp/tarvik-fenra-XXXXXX)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$folder"' EXIT
qemu_args="-device qemu-xhci,id=xhci"
keys=()
start() {  # NAME VARIANT [OPTIONS...]
  local name=$1
  shift
  "$sim_panel" --fenra-socket "$folder/$name.sock" --listen "$@" >"$folder/$name.out" 2>"$folder/$name.err" &
  pids+=($!)
  for _ in $(seq 600); do [ -S "$folder/$name.sock" ] && [ -s "$folder/$name.out" ] && break; sleep 0.05; done
  keys+=("$(awk '{ print $NF }' "$folder/$name.out")")
  qemu_args+=" -chardev socket,id=$name,path=$folder/$name.sock -device usb-serial,bus=xhci.0,chardev=$name,serial=$name"
}
start FENRAGUARD guard
start FENRAFIRE fire
start FENRAPULL guard --sim-fault unplug-read
status=0
GUEST_QEMU_ARGS=$qemu_args bash "$here/../../scripts/guest.sh" "sh $script $cli ${keys[*]}" || status=$?
for i in "${!pids[@]}"; do
  panel_status=0
  wait "${pids[$i]}" || panel_status=$?
  if [ "$panel_status" -ne 0 ]; then
    echo "simulated panel $i ended with $panel_status: $(cat "$folder"/*.err)"
    [ "$status" -ne 0 ] || status=1
  fi
done
exit "$status"
