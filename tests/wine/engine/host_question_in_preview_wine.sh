#!/usr/bin/env bash
# A host that asks CAP_DEVICEONLINE from its window procedure while the scan dialog's
# modal progress loop runs a slowed preview (the preview's page holds the scanner): the
# GET answers within 1 s with the last state known (online), the preview runs on, and
# the user's Escape then ends it.
#   host_question_in_preview_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"

begin_device_test

store_network_connection
# Every data block in two parts 60 ms apart: a preview page takes several seconds.
start_network_device preview $(loopback 65.9) --fault 'readblock+=split:2' --split-pause 60
rounds=3
round=(nested:deviceonline,escape ui:click:1000 ui-wait:30000)
out=$(host_session open ui:dialog:1003 enable-ui ui-wait:20000 repeat:$rounds "${round[@]}" end \
  ui:key:27 wait-closereq:20000 disable close)
expect "the host's own disable and close" "$out" '^disable .* rc=0( |$)' '^close .* rc=0( |$)'

lines=$(printf '%s\n' "$out" | grep -E '^nested deviceonline ')
answered=$(printf '%s\n' "$lines" | grep -cE ' rc=0 ONEVALUE type=6 value=1 active="Scanning"$')
[ "$answered" = "$rounds" ] && pass "CAP_DEVICEONLINE from inside the preview answers online, $rounds rounds" ||
  fail "CAP_DEVICEONLINE from inside the preview" "$lines"
slowest=$(printf '%s\n' "$lines" | sed -n 's/^nested deviceonline ms=\([0-9]*\) .*/\1/p' | sort -n | tail -n 1)
if [ -n "$slowest" ] && [ "$slowest" -lt 1000 ]; then pass "... within 1 s (slowest $slowest ms)"; else
  fail "... within 1 s" "  slowest ${slowest:-none} ms"; fi
starts=$(grep -c '^start#' "$work/preview.trace")
[ "$starts" = "$rounds" ] && pass "every preview ran" || fail "previews" "  scans started: $starts"

echo "$passed passed, $failures failed"
if [ $failures -ne 0 ]; then
  echo "$out"
  echo "== device"; cat "$work/preview.err"
  echo "== message boxes"; cat "$work/boxes.log" 2>/dev/null
fi
[ $failures -eq 0 ]
