# can-utils beside the program: candump records a read that tarvik-cli decode then
# shows, and a status whose log canplayer replays into a second status with no panel on
# the bus, which shows the same state; foreign traffic from cangen during a read changes
# nothing; an interface taken down during a read ends it with its message and no file.
. "$(dirname "$0")/lib.sh" "$@"

vcan vcan0
expect 0 "read through the built-in simulation" "$cli" read --sim guard /tmp/sim.cfg
start_panel vcan0 guard

sockets=$(can_sockets)
candump -L vcan0 >/tmp/read.log &
dump_pid=$!
wait_for_can_socket "$sockets"
expect 0 "read under candump" "$cli" read --can vcan0 --key "$key" /tmp/dumped.cfg
sleep 0.2
kill "$dump_pid"
same_configuration guard /tmp/sim.cfg /tmp/dumped.cfg
"$cli" decode /tmp/read.log --variant guard >/tmp/decoded.txt || fail "decode of candump's log failed"
grep -q "Запрос на чтение памяти конфигурации" /tmp/decoded.txt || fail "the decoded log shows no read request"
grep -q "Прочитанная информация из памяти конфигурации" /tmp/decoded.txt || fail "the decoded log shows no reply"

sockets=$(can_sockets)
candump -L vcan0 >/tmp/status.log &
dump_pid=$!
wait_for_can_socket "$sockets"
expect 0 "status" "$cli" status --can vcan0 >/tmp/live.txt
sleep 0.2
kill "$dump_pid"
kill "$panel_pid"
wait "$panel_pid"
sockets=$(can_sockets)
"$cli" status --can vcan0 >/tmp/replayed.txt &
status_pid=$!
wait_for_can_socket "$sockets"
canplayer -I /tmp/status.log
wait "$status_pid" || fail "status from the replayed log ended with $?"
# The times the state was taken are the only lines that differ.
grep -v "Время обновления" /tmp/live.txt >/tmp/live.state
grep -v "Время обновления" /tmp/replayed.txt >/tmp/replayed.state
cmp -s /tmp/live.state /tmp/replayed.state ||
  fail "the replayed status differs: $(diff /tmp/live.state /tmp/replayed.state | head -5)"
[ "$(wc -l </tmp/live.state)" -gt 20 ] || fail "the status shows $(wc -l </tmp/live.state) lines"
start_panel vcan0 guard

# Standard frames of random identifiers, and extended ones of an identifier the panel
# does not use, all through the read.
cangen vcan0 -g 4 -I r -L r -D r &
standard_pid=$!
cangen vcan0 -g 4 -e -I 1FFF1234 -L r -D r &
extended_pid=$!
sleep 0.5
expect 0 "read amid foreign traffic" "$cli" read --can vcan0 --key "$key" /tmp/busy.cfg
kill "$standard_pid" "$extended_pid"
same_configuration guard /tmp/sim.cfg /tmp/busy.cfg

"$cli" read --can vcan0 --key "$key" /tmp/cut.cfg 2>/tmp/cut.err &
read_pid=$!
sleep 1
ip link set vcan0 down
wait "$read_pid"
status=$?
[ "$status" -eq 3 ] || fail "a read whose interface went down ended with $status: $(cat /tmp/cut.err)"
grep -q "vcan0" /tmp/cut.err || fail "the message does not name the interface: $(cat /tmp/cut.err)"
[ ! -e /tmp/cut.cfg ] || fail "a file was written from a read cut short"
kill "$panel_pid" 2>/dev/null
finish
