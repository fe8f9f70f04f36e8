# A vxcan pair: the program on one end, the simulated panel on the other.
. "$(dirname "$0")/lib.sh" "$@"

ip link add vxcan-program type vxcan peer name vxcan-panel
ip link set vxcan-program up
ip link set vxcan-panel up
expect 0 "read through the built-in simulation" "$cli" read --sim fire /tmp/sim.cfg
start_panel vxcan-panel fire
expect 0 "read over vxcan" "$cli" read --can vxcan-program --key "$key" /tmp/vx.cfg
same_configuration fire /tmp/sim.cfg /tmp/vx.cfg
stop_panel
finish
