# The Fenra adapter through the kernel's own FTDI driver: each adapter (an emulated FTDI
# chip whose serial port carries a simulated adapter and panel) shows as a /dev/ttyUSB*,
# and tarvik-cli reads, writes and loads the journal of the panel through it; a pulled
# adapter ends a read with its message and no file. Run by fenra.sh with tarvik-cli and
# the МАСТЕР keys of its three panels.
. "$(dirname "$0")/lib.sh" "$1" ""
guard_key=$2 fire_key=$3 pull_key=$4
# The route under test; on its own the tool would also take it, as the driver is bound.
export TARVIK_FTDI=kernel
modprobe -a xhci_pci ftdi_sio
for _ in $(seq 50); do [ -e /dev/ttyUSB2 ] && break; sleep 0.1; done
[ -e /dev/ttyUSB2 ] || fail "the three adapters did not show: $(ls /dev/ttyUSB*)"
devices=$("$cli" devices)
for serial in FENRAGUARD FENRAFIRE FENRAPULL; do
  echo "$devices" | grep -q "$serial" || fail "devices does not list $serial: $devices"
done

for pair in guard:FENRAGUARD:$guard_key fire:FENRAFIRE:$fire_key; do
  variant=${pair%%:*} rest=${pair#*:}
  serial=${rest%%:*} key=${rest#*:}
  expect 0 "$variant read through the built-in simulation" "$cli" read --sim "$variant" "/tmp/$variant-sim.cfg"
  expect 0 "$variant read through ftdi_sio" "$cli" read --device "$serial" --key "$key" "/tmp/$variant.cfg"
  same_configuration "$variant" "/tmp/$variant-sim.cfg" "/tmp/$variant.cfg"
  expect 0 "$variant write" "$cli" write --device "$serial" --variant "$variant" --key "$key" "/tmp/$variant.cfg"
  expect 0 "$variant read back" "$cli" read --device "$serial" --key "$key" "/tmp/$variant-back.cfg"
  same_configuration "$variant" "/tmp/$variant.cfg" "/tmp/$variant-back.cfg"
  expect 0 "$variant events" "$cli" events --device "$serial" --variant "$variant" >/tmp/events.txt
  [ "$(wc -l </tmp/events.txt)" -gt 10 ] || fail "$variant: the journal has $(wc -l </tmp/events.txt) lines"
done

expect 3 "read through a pulled adapter" "$cli" read --device FENRAPULL --key "$pull_key" /tmp/pulled.cfg 2>/tmp/pulled.err
grep -q "Фенра" /tmp/pulled.err || fail "the pulled adapter is not named: $(cat /tmp/pulled.err)"
[ ! -e /tmp/pulled.cfg ] || fail "a file was written from a pulled adapter"
finish
