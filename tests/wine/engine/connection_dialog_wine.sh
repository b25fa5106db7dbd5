#!/usr/bin/env bash
# The connection dialog of an open, end to end under Wine's source manager with a
# simulated network device on loopback: with nothing stored the open asks, and the UI
# driver (another process) answers as a user would. OK goes on with the chosen
# connection and stores it; Cancel ends the open as cancelled, with no message and
# nothing chosen stored; with "do not ask again" the next open asks nothing.
#   connection_dialog_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
address=$(loopback 63.9)
bin=$TANZ_BUILD_DIR/bin
save_pictures_in_build

make_work
sim_pid= driver_pid=
cleanup() {
  [ -n "$driver_pid" ] && kill "$driver_pid" 2>/dev/null
  clean_up_device_test
}
trap cleanup EXIT


# setting NAME: the model's DWORD setting as reg shows it (0x...), empty when missing.
setting() {
  /usr/lib/wine/wine64 reg query "$model_key\\TWAIN" /v "$1" 2>/dev/null | tr -d '\r' | awk '$2 == "REG_DWORD" {print $3}'
}
# open_answered NAME DRIVER-STEP...: the host opens and closes the source while the UI
# driver answers the connection dialog; sets out (the host's lines) and driver (its
# exit code).
open_answered() {
  local name=$1
  shift
  "$run" "$bin/uidriver.exe" connection_dialog "$source_name" "$@" >"$work/driver-$name.out" 2>&1 &
  driver_pid=$!
  out=$(host_session open close)
  wait "$driver_pid"
  driver=$?
  driver_pid=
}
fresh_model() {
  /usr/lib/wine/wine64 reg delete "$model_key\\TWAIN" /f >/dev/null 2>&1
  rm -f "$work/boxes.log"
}

start_network_device conn "$address"
rm -rf "$shots/connection_dialog"

# 1. Nothing stored: the dialog asks with USB preselected; network and OK open the
#    simulated network device and store the choice.
fresh_model
open_answered network 'expect:3004=Network' shot:connection click:3004 click:1 closed
expect "network chosen: the open goes on over the network" "$out" '^open .* rc=0( |$)' '^close .* rc=0( |$)'
[ "$driver" = 0 ] && pass "network chosen: the driver saw, chose and closed the dialog" ||
  fail "network chosen: driver" "$(cat "$work/driver-network.out")"
[ "$(setting ScannerConnectMethod) $(setting DontShowSelConnectDlg)" = "0x1 0x0" ] &&
  pass "network chosen: stored 1, asked again next time" ||
  fail "network chosen: stored" "  $(setting ScannerConnectMethod) $(setting DontShowSelConnectDlg)"
[ -s "$work/conn.trace" ] && pass "network chosen: the device was reached" || fail "network chosen: device" "  no trace"
[ -s "$shots/connection_dialog/connection.png" ] && pass "picture of the dialog" ||
  fail "picture" "  no $shots/connection_dialog/connection.png"

# 2. Cancel: the open fails as cancelled, silently, and the choice stays as it was.
fresh_model
open_answered cancel click:3004 click:2 closed
expect "cancelled: the open fails" "$out" '^open .*MSG_OPENDS rc=1 cc=5$'
[ "$driver" = 0 ] || fail "cancelled: driver" "$(cat "$work/driver-cancel.out")"
[ "$(setting ScannerConnectMethod)" = 0x0 ] && pass "cancelled: network not stored" ||
  fail "cancelled: stored" "  $(setting ScannerConnectMethod)"
[ -s "$work/boxes.log" ] && fail "cancelled: no message" "$(cat "$work/boxes.log")"

# 3. Do not ask again: network, the box and OK; the next open asks nothing (a dialog
#    there would be cancelled by the driver and fail the open).
fresh_model
open_answered dont-ask click:3004 click:2148 click:1 closed
expect "do not ask again: the open goes on" "$out" '^open .* rc=0( |$)'
[ "$(setting ScannerConnectMethod) $(setting DontShowSelConnectDlg)" = "0x1 0x1" ] &&
  pass "do not ask again: stored 1 and 1" ||
  fail "do not ask again: stored" "  $(setting ScannerConnectMethod) $(setting DontShowSelConnectDlg)"
open_answered not-asked click:2
expect "do not ask again: the next open asks nothing" "$out" '^open .* rc=0( |$)'
[ "$driver" != 0 ] && pass "do not ask again: no dialog came" || fail "do not ask again: a dialog came" ""

# 4. USB chosen where the network was stored: the open goes on over USB (not as
#    cancelled, which would be silent), finds no USB device here and says so; USB is
#    stored.
fresh_model
reg_add "$model_key\\TWAIN" ScannerConnectMethod REG_DWORD 1
lines_before=$(wc -l <"$work/conn.trace")
open_answered usb 'expect:3004=Network' click:3003 click:1 closed
expect "USB chosen: the open looks for the USB device and reports it missing" \
  "$out $(tr -d '\r' <"$work/boxes.log" 2>/dev/null)" '^open .*MSG_OPENDS rc=1 cc=5' 'selected scanner was not found'
[ "$driver" = 0 ] || fail "USB chosen: driver" "$(cat "$work/driver-usb.out")"
[ "$(setting ScannerConnectMethod)" = 0x0 ] && pass "USB chosen: stored 0" || fail "USB chosen: stored" "  $(setting ScannerConnectMethod)"
[ "$(wc -l <"$work/conn.trace")" = "$lines_before" ] && pass "USB chosen: the network device was not asked" ||
  fail "USB chosen: network device asked" ""

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
