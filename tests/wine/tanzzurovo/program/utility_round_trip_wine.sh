#!/usr/bin/env bash
# The round trip a user makes through Wine's source manager: a host opens the first
# model's test build over the network with no address stored; the data source asks
# (answered OK) and starts the set-up utility where it is installed (its test build put
# there for this test, searching the loopback broadcast); another process presses OK on
# the first device found, a simulated scanner on a loopback address with a simulated
# SNMP agent beside it; the open then connects there. IPAddress, MACAddr (upper case,
# colons) and the address file are checked. The device then moves to another loopback
# address with the same MAC: the next open finds it there by its MAC, records the new
# address and connects, without the utility. An address typed in the utility connects
# and empties MACAddr. Cancel instead: the open fails as cancelled, with no message
# beyond the data source's question.
# The utility is a 64-bit program: a 32-bit tree's data source starts that of the 64-bit
# tree beside it (the test skips when that is not built).
#   utility_round_trip_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
utility_bin=$TANZ_BUILD_DIR/bin
[ -f "$utility_bin/T7310NUT.exe" ] || utility_bin=$TANZ_BUILD_DIR/../win64/bin
if [ ! -f "$utility_bin/testvariant/T7310NUT.exe" ]; then
  echo "SKIPPED: the 64-bit tree beside this one has not built the set-up utility"
  exit 77
fi
address=$(loopback 63.1) moved=$(loopback 63.2) mac=00:80:92:63:00:01
caption="NORVEL TASCOMI tessaline 7310MF Network Setup"
drive_c=$WINEPREFIX/drive_c
utility="$source_programs_dir/NORVEL TASCOMI/tessaline 7310MF/Scanner/T7310NUT.exe"
address_file="$drive_c/Program Files (x86)/NORVEL TASCOMI/tessaline 7310MF/Scanner/ZurOvo.dat"
make_work
sim_pid= agent_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  [ -n "$agent_pid" ] && kill "$agent_pid" 2>/dev/null && wait "$agent_pid" 2>/dev/null
  [ -f "$work/shipped.exe" ] && cp "$work/shipped.exe" "$utility"
  rm -f "$address_file"
  /usr/lib/wine/wine64 reg delete "$model_key" /f >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
reg() { /usr/lib/wine/wine64 reg "$@" 2>/dev/null | tr -d '\r'; }
failures=0

# The utility's test build where the data source starts it.
cp "$utility" "$work/shipped.exe" || exit 1
cp "$utility_bin/testvariant/T7310NUT.exe" "$utility" || exit 1

# The scanner and its SNMP agent on their own loopback address; both answer the
# utility's and the data source's searches through the loopback broadcast.
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
start_device() {
  local at=$1
  rm -f "$work/sim.out" "$work/agent.ready"
  "$sim" --address "$at" --type 241 --ignore-stdin --time-limit 600 \
    >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
  "$TANZ_BUILD_DIR/bin/snmp_responder" --listen 127.255.255.255 --port "$port" --reply-from "$at" \
    --log "$work/agent.log" --ready "$work/agent.ready" --descr "tessaline 7310MF" \
    --oid 1.3.6.1.4.1.54321.2.7310 --mac "${mac//:/}" --replies response >"$work/agent.out" 2>&1 &
  agent_pid=$!
  for _ in $(seq 100); do
    grep -q listening "$work/sim.out" 2>/dev/null && [ -f "$work/agent.ready" ] && break
    sleep 0.05
  done
  grep -q listening "$work/sim.out" || { echo "device did not start on $at"; cat "$work/sim.err"; exit 1; }
  [ -f "$work/agent.ready" ] || { echo "SNMP agent did not start on $at"; cat "$work/agent.out"; exit 1; }
}
stop_device() {
  kill "$sim_pid" "$agent_pid" 2>/dev/null
  wait "$sim_pid" "$agent_pid" 2>/dev/null
  sim_pid= agent_pid=
}
start_device "$address"
export TANZ_TEST_SNMP_DEST="127.255.255.255:$port"

# A first open writes the model's settings; then the network, with no address.
first_open_cancelled >/dev/null
reg_add "$model_key\\TWAIN" DontShowSelConnectDlg REG_DWORD 1
reg_add "$model_key\\TWAIN" ScannerConnectMethod REG_DWORD 1
/usr/lib/wine/wine64 reg delete "$model_key\\ZurOvo" /f >/dev/null 2>&1
rm -f "$work/boxes.log" "$address_file"

# OK on the first device.
timeout 300 "$run" "$host" session "$source_name" open close >"$work/open.out" 2>&1 &
host_pid=$!
shots="$TANZ_BUILD_DIR/screenshots"
TANZ_SCREENSHOT_DIR="Z:${shots//\//\\}" timeout 120 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" \
  utility_round_trip "$caption" shot:devices_found click:1 closed >"$work/driver.out" 2>&1
driver=$?
wait "$host_pid"
out=$(tr -d '\r' <"$work/open.out")
expect "OK in the utility: the open connects to the device found (driver rc $driver)" "$out" \
  '^open DG_CONTROL/DAT_IDENTITY/MSG_OPENDS rc=0$'
expect "the data source asked before it started the utility" "$(tr -d '\r' <"$work/boxes.log" 2>/dev/null)" \
  'No network address is stored'
values=$(reg query "$model_key\\ZurOvo")
expect "IPAddress, MACAddr and IPDlgRet recorded" "$values" \
  "IPAddress +REG_SZ +$address\$" "MACAddr +REG_SZ +$mac\$" 'IPDlgRet +REG_DWORD +0x1$'
if cmp -s <(printf '%s\r\n%s\r\n' "$address" "$mac") "$address_file"; then
  echo "ok   address file"
else
  echo "FAIL address file: $(od -c "$address_file" 2>&1)"
  failures=$((failures + 1))
fi

# The device moves: same MAC, another address; nothing answers at the stored one any
# more. The next open searches for the stored MAC, records where it answered and
# connects there, without asking and without the utility.
stop_device
start_device "$moved"
rm -f "$work/boxes.log"
timeout 300 "$run" "$host" session "$source_name" open close >"$work/moved.out" 2>&1
expect "moved device: the open finds it again by its MAC and connects" "$(tr -d '\r' <"$work/moved.out")" \
  '^open DG_CONTROL/DAT_IDENTITY/MSG_OPENDS rc=0$'
expect "moved device: its new address recorded, MAC and answer kept" "$(reg query "$model_key\\ZurOvo")" \
  "IPAddress +REG_SZ +$moved\$" "MACAddr +REG_SZ +$mac\$" 'IPDlgRet +REG_DWORD +0x1$'
if [ -s "$work/boxes.log" ]; then
  echo "FAIL moved device: a message was shown: $(cat "$work/boxes.log")"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] || { echo "  the agent's log:"; cat "$work/agent.log" 2>/dev/null; }

# An address typed in the utility: the open connects there and MACAddr is emptied, so
# the data source no longer looks for the MAC found before.
/usr/lib/wine/wine64 reg delete "$model_key\\ZurOvo" /v IPAddress /f >/dev/null 2>&1
timeout 300 "$run" "$host" session "$source_name" open close >"$work/typed.out" 2>&1 &
host_pid=$!
TANZ_SCREENSHOT_DIR="Z:${shots//\//\\}" timeout 120 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" \
  utility_round_trip "$caption" click:3006 settext:3008="$moved" shot:address_typed click:1 closed \
  >>"$work/driver.out" 2>&1
driver=$?
wait "$host_pid"
expect "typed address: the open connects there (driver rc $driver)" "$(tr -d '\r' <"$work/typed.out")" \
  '^open DG_CONTROL/DAT_IDENTITY/MSG_OPENDS rc=0$'
expect "typed address: recorded with an empty MACAddr" "$(reg query "$model_key\\ZurOvo")" \
  "IPAddress +REG_SZ +$moved\$" 'MACAddr +REG_SZ *$' 'IPDlgRet +REG_DWORD +0x1$'
if cmp -s <(printf '%s\r\n\r\n' "$moved") "$address_file"; then
  echo "ok   typed address: address file"
else
  echo "FAIL typed address: address file: $(od -c "$address_file" 2>&1)"
  failures=$((failures + 1))
fi

# Cancel in the utility (and in the connection dialog of the retry that follows): the
# open fails as cancelled, and only the question was shown.
/usr/lib/wine/wine64 reg delete "$model_key\\ZurOvo" /v IPAddress /f >/dev/null 2>&1
rm -f "$work/boxes.log"
timeout 300 "$run" "$host" session "$source_name" open >"$work/cancel.out" 2>&1 &
host_pid=$!
timeout 120 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" utility_round_trip "$caption" click:2 closed >>"$work/driver.out" 2>&1
driver=$?
# The connection was taken without asking, so the failed open asks once more with the
# connection dialog; that is cancelled too.
timeout 120 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" utility_round_trip "$source_name" click:2 closed >>"$work/driver.out" 2>&1 ||
  driver="$driver, connection dialog not seen"
wait "$host_pid"
expect "Cancel in the utility: the open fails as cancelled (driver rc $driver)" "$(tr -d '\r' <"$work/cancel.out")" \
  '^open .*MSG_OPENDS rc=1 cc=5$'
boxes=$(tr -d '\r' <"$work/boxes.log" 2>/dev/null)
expect "no message beyond the question" "$(printf '%s\n' "$boxes" | wc -l) $boxes" '^1 .*No network address is stored'
expect "IPDlgRet = 2 and no address" "$(reg query "$model_key\\ZurOvo")" 'IPDlgRet +REG_DWORD +0x2$'
if /usr/lib/wine/wine64 reg query "$model_key\\ZurOvo" /v IPAddress >/dev/null 2>&1; then
  echo "FAIL an address was stored"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ]
