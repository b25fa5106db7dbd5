#!/usr/bin/env bash
# A host that shows the source's dialog and then only passes its messages on until the
# source asks to be closed, as many hosts do: after Scan it takes the page (native or
# memory transfer), ends the transfer with no page left and sends nothing of its own.
# The dialog, hidden while the page came, must come back by itself; Close on it then asks
# the host to close the source. The pictures show the dialog back after each transfer.
#   main_dialog_back_after_transfer_wine.sh DEVICESIM IMAGECHECK
set -u
sim=$1
imagecheck=$2
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
save_pictures_in_build

begin_device_test

store_network_connection
start_network_device back $(loopback 63.41)
rm -f "$shots/tanzhost/back_after_native.png" "$shots/tanzhost/back_after_memory.png"

for kind in native memory; do
  out=$(host_session open ui:dialog:1003 ui:click:1003 enable-ui wait-xferready:120000 imageinfo \
    "$kind:$win_work\\$kind.bmp" endxfer ui:shown "ui:shot:back_after_$kind" ui:click:2162 wait-closereq:60000 \
    disable close)
  expect "$kind transfer: the dialog came back, and its Close asked the host to close" "$out" \
    '^ui ok click:1003$' '^endxfer .* Count=0$' '^ui shown after-ms=[0-9]+$' '^ui ok shown$' '^ui ok click:2162$' \
    '^wait-closereq:60000 .*via=MSG_PROCESSEVENT' '^disable .* rc=0( |$)' '^close .* rc=0( |$)'
  printf '%s\n' "$out" | sed -n 's/^ui shown after-ms=/  back after the end of the transfer (ms): /p'
  if check=$("$imagecheck" --bmp "$work/$kind.bmp" --trace "$work/back.trace" 2>&1); then
    pass "$kind transfer: the page is the device's pattern"
  else
    fail "$kind transfer: the page" "$check"
  fi
  [ -s "$shots/tanzhost/back_after_$kind.png" ] && pass "$kind transfer: picture of the dialog back" ||
    fail "$kind transfer: picture" "  no $shots/tanzhost/back_after_$kind.png"
done

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
