# Shared by the guest tests: run inside the virtual machine of scripts/guest.sh with the
# paths of tarvik-cli and tarvik-sim-panel as their arguments.
set -u
cli=$1
sim_panel=$2
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# expect STATUS WHAT COMMAND...: runs the command and checks its exit status.
expect() {
  local want=$1 what=$2
  shift 2
  "$@"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$what: exit status $got, expected $want"
}

vcan() {
  ip link add "$1" type vcan && ip link set "$1" up
}

# start_panel IFACE VARIANT [OPTIONS...]: runs the simulated panel in the background;
# sets panel_pid and key (its МАСТЕР key, from the line it prints).
start_panel() {
  local iface=$1
  shift
  "$sim_panel" --can "$iface" "$@" >/tmp/panel.out 2>/tmp/panel.err &
  panel_pid=$!
  for _ in $(seq 300); do
    [ -s /tmp/panel.out ] && break
    sleep 0.1
  done
  key=$(awk '{ print $NF }' /tmp/panel.out)
  [ -n "$key" ] || fail "the simulated panel did not start: $(cat /tmp/panel.err)"
}

# stop_panel: ends the simulated panel; it fails when it lost a write frame.
stop_panel() {
  kill "$panel_pid"
  wait "$panel_pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "the simulated panel ended with $status: $(cat /tmp/panel.err)"
}

# same_configuration VARIANT A B: the two files hold the same configuration, byte for
# byte in the memory image a write of it leaves in the panel.
same_configuration() {
  "$cli" convert "$2" "$2.bin" --variant "$1" && "$cli" convert "$3" "$3.bin" --variant "$1" ||
    fail "$2 or $3 cannot be converted"
  cmp -s "$2.bin" "$3.bin" || fail "$2 and $3 differ: $("$cli" diff --variant "$1" "$2" "$3" | head -5)"
}

# can_sockets: how many raw CAN sockets receive every frame, to wait for a program to
# open its own.
can_sockets() {
  grep -c ' raw$' /proc/net/can/rcvlist_all
}

# wait_for_can_socket COUNT: waits until more than COUNT raw CAN sockets are open.
wait_for_can_socket() {
  for _ in $(seq 300); do
    [ "$(can_sockets)" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "no program opened its CAN socket"
}

finish() {
  [ "$failures" -eq 0 ] && echo "all passed"
  exit "$failures"
}
