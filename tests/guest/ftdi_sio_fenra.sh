# The Fenra adapter through the kernel's own FTDI driver: the adapter (an emulated FTDI
# chip whose serial port carries a simulated adapter and panel) shows as /dev/ttyUSB0,
# and tarvik-cli reads and writes the panel through it; run by fenra.sh with tarvik-cli
# and the panel's МАСТЕР key.
. "$(dirname "$0")/lib.sh" "$1" ""
key=$2
# The route under test; on its own the tool would also take it, as the driver is bound.
export TARVIK_FTDI=kernel
modprobe -a xhci_pci ftdi_sio
for _ in $(seq 50); do [ -e /dev/ttyUSB0 ] && break; sleep 0.1; done
[ -e /dev/ttyUSB0 ] || fail "no /dev/ttyUSB0"
"$cli" devices | grep -q "FENRASIM1" || fail "devices does not list the adapter: $("$cli" devices)"
expect 0 "read through the built-in simulation" "$cli" read --sim guard /tmp/sim.cfg
expect 0 "read through ftdi_sio" "$cli" read --device FENRASIM1 --key "$key" /tmp/ftdi.cfg
same_configuration guard /tmp/sim.cfg /tmp/ftdi.cfg
expect 0 "write through ftdi_sio" "$cli" write --device FENRASIM1 --variant guard --key "$key" /tmp/ftdi.cfg
expect 0 "read back through ftdi_sio" "$cli" read --device FENRASIM1 --key "$key" /tmp/back.cfg
same_configuration guard /tmp/ftdi.cfg /tmp/back.cfg
finish
