#!/usr/bin/env bash
# The data source through its states under Wine's source manager, against a simulated
# network device on loopback: open, capability negotiation, enable without user
# interface with MSG_XFERREADY through MSG_PROCESSEVENT, disable, close; triplets out of
# order; two hosts contending for the device; the keep-alive query, also against a
# device that stops answering; a memory transfer whose strips come from several host
# threads; 200 open/close cycles without leaks.
#   source_states_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
address=$(loopback 62.1) address_silent=$(loopback 62.2)

make_work
sim_pid= silent_pid=
stop_silent() {
  [ -n "$silent_pid" ] && kill "$silent_pid" 2>/dev/null && wait "$silent_pid" 2>/dev/null
  silent_pid=
}
cleanup() {
  stop_silent
  clean_up_device_test
}
trap cleanup EXIT


# A first open writes the model's default settings (and fails: the connection dialog
# asks, and is cancelled); then the network connection is stored.
first=$(first_open_cancelled)
printf '%s\n' "$first" | grep -q '^open .*rc=1 cc=5$' || { echo "first open: $first"; exit 1; }
reg_add "$model_key\\TWAIN" DontShowSelConnectDlg REG_DWORD 1
reg_add "$model_key\\TWAIN" ScannerConnectMethod REG_DWORD 1
reg_add "$model_key\\ZurOvo" IPAddress REG_SZ "$address"

"$sim" --address "$address" --type 241 --ignore-stdin --time-limit 900 --trace "$work/trace" \
  >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 100); do grep -q listening "$work/sim.out" 2>/dev/null && break; sleep 0.05; done
grep -q listening "$work/sim.out" || { echo "device did not start"; cat "$work/sim.err"; exit 1; }

failures=0 passed=0

# 1. The protocol's way with capability negotiation (ICAP_PIXELTYPE, ICAP_XRESOLUTION,
#    ICAP_BRIGHTNESS, ICAP_SUPPORTEDSIZES, ICAP_FRAMES, CAP_XFERCOUNT, the settings-key
#    capability).
out=$(host_session open \
  current:0x0101 set:0x0101:4:2 current:0x0101 \
  get:0x1118 set:0x1118:7:300 current:0x1118 \
  get:0x1101 get:0x1122 get:0x1114 \
  set:0x0001:1:2 current:0x0001 current:0x8001 \
  enable wait-xferready pending disable close)
expect "open, negotiate, enable, transfer ready, disable, close" "$out" \
  '^open DG_CONTROL/DAT_IDENTITY/MSG_OPENDS rc=0$' \
  '^set:0x0101:4:2 .* rc=0$' \
  '^current:0x0101 .* rc=0 ONEVALUE type=4 value=2$' \
  '^set:0x1118:7:300 .* rc=0$' \
  '^current:0x1118 .* rc=0 .*300' \
  '^get:0x1101 .* rc=0 RANGE type=7 min=-1000 max=1000' \
  '^get:0x1122 .* rc=0 ENUMERATION' \
  '^get:0x1114 .* rc=0 [A-Z]+ type=8 ' \
  '^current:0x0001 .* rc=0 ONEVALUE type=1 value=2$' \
  '^current:0x8001 .* rc=0 ONEVALUE type=12 value="Software\\\\NORVEL TASCOMI\\\\NORVEL TASCOMI tessaline 7310MF Scanner\\\\TWAIN"' \
  '^enable DG_CONTROL/DAT_USERINTERFACE/MSG_ENABLEDS rc=0$' \
  '^wait-xferready message=257 via=MSG_PROCESSEVENT' \
  '^pending DG_CONTROL/DAT_PENDINGXFERS/MSG_GET rc=0 Count=1$' \
  '^disable DG_CONTROL/DAT_USERINTERFACE/MSG_DISABLEDS rc=0$' \
  '^close DG_CONTROL/DAT_IDENTITY/MSG_CLOSEDS rc=0$'

# 2. Triplets out of order answer sequence errors (condition 11) and leave the source
#    usable: a second enable, an end of transfer with nothing pending, a second disable,
#    a close without disable, then a fresh open.
out=$(host_session open enable enable wait-xferready endxfer endxfer disable disable \
  enable close open close)
expect "out-of-order triplets" "$out" \
  '^enable .*MSG_ENABLEDS rc=0$' \
  '^enable .*MSG_ENABLEDS rc=1 cc=11$' \
  '^endxfer .*MSG_ENDXFER rc=0 Count=0$' \
  '^endxfer .*MSG_ENDXFER rc=1 cc=11' \
  '^disable .*MSG_DISABLEDS rc=0$' \
  '^disable .*MSG_DISABLEDS rc=1 cc=11$' \
  '^close .*MSG_CLOSEDS rc=0$'
[ "$(printf '%s\n' "$out" | grep -c '^open .* rc=0$')" = 2 ] || {
  echo "FAIL reopen after a close without disable"; failures=$((failures + 1)); }

# 3. Two hosts: the second open fails with the device-lock message and condition 5, and
#    succeeds once the first host has closed.
rm -f "$work/boxes.log"
host_session open sleep:8000 close >"$work/first.out" &
first=$!
for _ in $(seq 400); do grep -q '^open .*rc=0' "$work/first.out" 2>/dev/null && break; sleep 0.05; done
second=$(host_session open close)
wait $first
third=$(host_session open close)
expect "second host refused while the first holds the device" "$second" '^open .*MSG_OPENDS rc=1 cc=5$'
expect "device-lock message shown" "$(cat "$work/boxes.log" 2>/dev/null)" 'The scanner is in use by another program'
expect "second host opens after the first closed" "$third" '^open .*MSG_OPENDS rc=0$'

# 4. Keep-alive: with a short quiet period the open source queries the device while the
#    host sleeps without sending triplets. The device counts the keep-alive's own status
#    commands: those of a session beyond what an open and a close send, counted on a
#    session without a pause (the open's status block also begins with "status").
trace_lines() { wc -l <"$work/trace"; }
status_since() { tail -n +"$(($1 + 1))" "$work/trace" | grep -c '^status#'; }
mark=$(trace_lines)
host_session open close >/dev/null
baseline=$(status_since "$mark")
out=$(TANZ_TEST_KEEPALIVE_MS=500 host_session open busy:3000 keepalive close)
expect "keep-alive sends no query while triplets keep coming" "$out" '^keepalive queries=0$'
mark=$(trace_lines)
out=$(TANZ_TEST_KEEPALIVE_MS=500 host_session open sleep:5000 keepalive close)
expect "keep-alive queries after quiet periods" "$out" '^keepalive queries=([3-9]|[1-9][0-9]+)$'
queries=$(sed -n 's/^keepalive queries=\([0-9]*\).*/\1/p' <<<"$out")
seen=$(($(status_since "$mark") - baseline))
# A query may be on its way when the count is read.
if [ -n "$queries" ] && [ "$seen" -ge 3 ] && [ "$seen" -ge "$queries" ] && [ "$seen" -le $((queries + 1)) ]; then
  echo "ok   device saw the keep-alive's queries ($seen, the source counted $queries)"
  passed=$((passed + 1))
else
  echo "FAIL device saw $seen keep-alive queries, the source counted ${queries:-none} (open and close send $baseline)"
  failures=$((failures + 1))
fi

# 5. A device that does not answer the keep-alive: its third status command (the open
#    sends two) goes unanswered, so the keep-alive's query waits on it for up to the
#    device limit of a minute. Meanwhile MSG_PROCESSEVENT from the host's loop answers
#    within 250 ms; a triplet that needs the scanner cuts the query off after 250 ms and
#    is answered by the device on a new connection; the close cuts it off at once. A
#    fresh device for each session, as each counts the commands anew.
start_silent() {
  stop_silent
  rm -f "$work/silent.trace"
  "$sim" --address "$address_silent" --type 241 --ignore-stdin --time-limit 900 --fault 'status@3=silence' \
    --trace "$work/silent.trace" >"$work/silent.out" 2>"$work/silent.err" &
  silent_pid=$!
  for _ in $(seq 100); do grep -q listening "$work/silent.out" 2>/dev/null && break; sleep 0.05; done
  grep -q listening "$work/silent.out" || { echo "silent device did not start"; cat "$work/silent.err"; exit 1; }
  rm -f "$work/silent.out"
}
# ms_of STEP OUTPUT: the milliseconds the time: line of STEP reports.
ms_of() { printf '%s\n' "$2" | sed -n "s/^time $1 ms=\([0-9]*\).*/\1/p"; }
# below NAME VALUE LIMIT
below() {
  if [ -n "$2" ] && [ "$2" -lt "$3" ]; then echo "ok   $1 ($2 ms)"; passed=$((passed + 1)); else
    echo "FAIL $1 (${2:-no answer} ms, limit $3)"; failures=$((failures + 1)); fi
}
reg_add "$model_key\\ZurOvo" IPAddress REG_SZ "$address_silent"
start_silent
out=$(TANZ_TEST_KEEPALIVE_MS=500 host_session open sleep:1500 events:500 close)
expect "silent device: the keep-alive's query was waiting" "$(cat "$work/silent.trace")" '^status#3 '
max=$(printf '%s\n' "$out" | sed -n 's/^events:500 .*max-ms=\([0-9]*\).*/\1/p')
below "silent device: MSG_PROCESSEVENT answers while the query waits (longest of 500)" "$max" 250
start_silent
out=$(TANZ_TEST_KEEPALIVE_MS=500 host_session open sleep:1500 time:close)
below "silent device: the close cuts the query off at once" "$(ms_of close "$out")" 1000
start_silent
out=$(TANZ_TEST_KEEPALIVE_MS=500 host_session open sleep:1500 time:pending close)
expect "silent device: a triplet that needs the scanner is answered by the device" "$out" \
  '^pending .*MSG_GET rc=0 Count=1$'
below "silent device: ... after cutting the query off" "$(ms_of pending "$out")" 1000
expect "silent device: ... on a new connection" "$(grep -c '^hello#' "$work/silent.trace")" '^2$'
stop_silent
reg_add "$model_key\\ZurOvo" IPAddress REG_SZ "$address"

# 6. TWAIN binds no source to one thread: a memory transfer whose every strip comes from
#    a thread of its own delivers its page and then lets the scanner go (the keep-alive
#    queries again afterwards).
out=$(TANZ_TEST_KEEPALIVE_MS=500 host_session open enable wait-xferready "memory:$win_work\\split.bmp:threads" \
  sleep:3000 keepalive endxfer close)
expect "memory transfer from several threads" "$out" '^memory:.*split.bmp:threads .* rc=6 .*order=ok' \
  '^keepalive queries=[1-9]'

# 7. 200 open/close cycles in one process leave no thread and no handle behind (the
#    thread count is seen to grow while a source is open, so it does count the source's).
out=$(host_session cycles:200)
line=$(printf '%s\n' "$out" | grep '^cycles:200 ')
tb=$(sed -n 's/.*threads-before=\([0-9]*\).*/\1/p' <<<"$line")
ta=$(sed -n 's/.*threads-after=\([0-9]*\).*/\1/p' <<<"$line")
to=$(sed -n 's/.*threads-open=\([0-9]*\).*/\1/p' <<<"$line")
pb=$(sed -n 's/.*probe-before=\([0-9]*\).*/\1/p' <<<"$line")
pa=$(sed -n 's/.*probe-after=\([0-9]*\).*/\1/p' <<<"$line")
echo "     $line"
if [ -n "$tb" ] && printf '%s\n' "$line" | grep -q 'failures=0' && [ "$tb" = "$ta" ] && [ "$to" -gt "$tb" ] && [ $((pa - pb)) -lt 64 ]; then
  echo "ok   200 cycles: no thread or handle left"
  passed=$((passed + 1))
else
  printf 'FAIL 200 cycles\n%s\n' "$out"
  failures=$((failures + 1))
fi

echo "$passed passed, $failures failed"
if [ $failures -ne 0 ]; then
  echo "== device"; cat "$work/sim.err"; tail -20 "$work/trace"
  echo "== message boxes"; cat "$work/boxes.log" 2>/dev/null
fi
[ $failures -eq 0 ]
