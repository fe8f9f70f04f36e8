# Reads, writes and the event journal of both variants through a virtual CAN interface,
# set against the built-in simulation; an interface that is down is refused with the
# command that brings it up.
. "$(dirname "$0")/lib.sh" "$@"

ip link add vcan0 type vcan
expect 3 "read on a down interface" "$cli" read --can vcan0 --key 1 /tmp/down.cfg 2>/tmp/down.err
grep -q "ip link set vcan0 up" /tmp/down.err || fail "no command to bring vcan0 up: $(cat /tmp/down.err)"
[ ! -e /tmp/down.cfg ] || fail "a file was written from a down interface"
ip link set vcan0 up
"$cli" devices | grep -q "^CAN vcan0 (vcan)	vcan0$" || fail "devices does not list vcan0: $("$cli" devices)"

for variant in guard fire; do
  expect 0 "$variant read through the built-in simulation" "$cli" read --sim "$variant" "/tmp/$variant-sim.cfg"
  start_panel vcan0 "$variant"
  expect 0 "$variant read" "$cli" read --can vcan0 --key "$key" "/tmp/$variant.cfg"
  same_configuration "$variant" "/tmp/$variant-sim.cfg" "/tmp/$variant.cfg"
  expect 0 "$variant write" "$cli" write --can vcan0 --variant "$variant" --key "$key" "/tmp/$variant.cfg"
  expect 0 "$variant read back" "$cli" read --can vcan0 --key "$key" "/tmp/$variant-back.cfg"
  same_configuration "$variant" "/tmp/$variant.cfg" "/tmp/$variant-back.cfg"
  expect 0 "$variant events" "$cli" events --can vcan0 --variant "$variant" >/tmp/events.txt
  [ "$(wc -l </tmp/events.txt)" -gt 10 ] || fail "$variant: the journal has $(wc -l </tmp/events.txt) lines"
  stop_panel
done
finish
