#!/usr/bin/env bash
# Scan is ignored only while the host has pages it was told of and has neither taken nor
# given up: after each way a transfer attempt ends, a second Scan tells the host again
# and that page comes through. The ways: the host resets the pending transfers; the host
# ends the transfer without a page (as after a transfer that failed before its page
# started, with the dialog never hidden); a page that the device refuses, after which the
# dialog comes back by itself.
#   main_dialog_scan_again_wine.sh DEVICESIM IMAGECHECK
set -u
sim=$1
imagecheck=$2
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"

begin_device_test

store_network_connection

# scan_again NAME ENDING...: Scan, the host's ENDING steps, Scan again; the second
# announcement must come and its page be the device's pattern. Leaves the host's output
# in out.
scan_again() {
  local name=$1 check
  shift
  out=$(host_session open ui:dialog:1003 ui:click:1003 enable-ui wait-xferready:120000 "$@" ui:click:1003 \
    wait-xferready:60000 imageinfo "native:$win_work\\$name.bmp" endxfer disable close)
  expect "$name: Scan told the host again" "$out" '^ui ok click:1003$' \
    '^wait-xferready:60000 message=257 via=MSG_PROCESSEVENT' "^native:.*$name.bmp .* rc=6 " '^close .* rc=0( |$)'
  if check=$("$imagecheck" --bmp "$work/$name.bmp" --trace "$work/$name.trace" 2>&1); then
    pass "$name: the page of the second Scan is the device's pattern"
  else
    fail "$name: the page of the second Scan" "$check"
  fi
}

start_network_device reset $(loopback 63.42)
scan_again reset reset
stop_device

start_network_device nopage $(loopback 63.43)
scan_again nopage endxfer
stop_device

# The first page is refused (the device's information block after the start says the
# cover is open): the transfer fails after the dialog was hidden for the page.
start_network_device refused $(loopback 63.44) --fault infoblock@1=cover
rm -f "$work/boxes.log"
scan_again refused "native:$win_work\\refused-first.bmp" endxfer ui:shown
expect "refused: the first page failed, and the dialog came back by itself" "$out" \
  '^wait-xferready:120000 message=257 via=MSG_PROCESSEVENT' '^native:.*refused-first.bmp .* rc=1 cc=5$' \
  '^endxfer .* rc=0 Count=0$' '^ui ok shown$'
[ -s "$work/boxes.log" ] && pass "refused: the open cover was shown" || fail "refused: the open cover's message" "  no message box"
stop_device

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
