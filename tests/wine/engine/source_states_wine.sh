#!/usr/bin/env bash
# The data source through its states under Wine's source manager, against a simulated
# network device on loopback: open, capability negotiation, enable without user
# interface with MSG_XFERREADY through MSG_PROCESSEVENT, disable, close; triplets out of
# order; two hosts contending for the device; the keep-alive query; 200 open/close
# cycles without leaks.
#   source_states_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
address=127.0.62.1

work=$(mktemp -d)
export TANZ_MSGBOX_LOG="Z:${work//\//\\}\\boxes.log"
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  /usr/lib/wine/wine64 reg delete "$model_key" /f >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

reg_add() { /usr/lib/wine/wine64 reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1 || { echo "reg add $2 failed"; exit 1; }; }
host_session() { timeout 300 "$run" "$host" session "$source_name" "$@" 2>&1; }

# A first open writes the model's default settings (and fails: by default the
# connection dialog, absent here, would ask); then the network connection is stored.
first=$(host_session open)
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
# expect NAME OUTPUT LINE-PATTERN...: every pattern must match a line of the output.
expect() {
  local name=$1 out=$2 missing=
  shift 2
  for pattern in "$@"; do
    printf '%s\n' "$out" | grep -Eq -- "$pattern" || missing+="  missing: $pattern"$'\n'
  done
  if [ -n "$missing" ]; then
    printf 'FAIL %s\n%s  output:\n%s\n' "$name" "$missing" "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
    passed=$((passed + 1))
  fi
}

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
#    host sleeps without sending triplets.
before=$(grep -c '^status' "$work/trace" 2>/dev/null)
out=$(TANZ_TEST_KEEPALIVE_MS=500 host_session open busy:3000 keepalive close)
expect "keep-alive sends no query while triplets keep coming" "$out" '^keepalive queries=0$'
out=$(TANZ_TEST_KEEPALIVE_MS=500 host_session open sleep:5000 keepalive close)
expect "keep-alive queries after quiet periods" "$out" '^keepalive queries=([3-9]|[1-9][0-9]+)$'
after=$(grep -c '^status' "$work/trace" 2>/dev/null)
[ $((after - before)) -ge 3 ] && { echo "ok   device saw the status queries ($((after - before)))"; passed=$((passed + 1)); } || {
  echo "FAIL device saw $((after - before)) status queries"; failures=$((failures + 1)); }

# 5. 200 open/close cycles in one process leave no thread and no handle behind (the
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
