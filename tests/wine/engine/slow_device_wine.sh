#!/usr/bin/env bash
# A slow or silent network device under Wine's source manager: the session survives a
# late answer, and no triplet waits for it.
# 1. The device answers every status query 400 ms late from its third on (the open sends
#    two), so the keep-alive's query is still waiting when the host asks for a memory
#    transfer and then for CAP_DEVICEONLINE: each cuts the query off after 250 ms and is
#    served by the device over a new connection.
# 2. MSG_ENABLEDS and MSG_DISABLEDS, with and without the dialog, answer within 1 s while
#    the keep-alive's query waits on a device that answers it 5 s late, or never (for the
#    device limit of 20 s given here). The enable's own work under Wine (making the
#    dialog) takes 0.4 to 1 s on a loaded machine, so the enable is measured against the
#    same enable in the same session just before, while the keep-alive was idle: the
#    waiting query may add less than 1 s to it.
#   slow_device_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"

begin_device_test
store_network_connection
export TANZ_TEST_KEEPALIVE_MS=300 TANZ_TEST_DEVICE_LIMIT_MS=20000

# device NAME ADDRESS FAULT: a fresh device (each counts its commands anew) in place of
# the last one.
device() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  start_network_device "$1" "$2" --fault "$3"
}
# ms_of STEP OUTPUT: the milliseconds the time: line of STEP reports.
ms_of() { printf '%s\n' "$2" | sed -n "s/^time $1 ms=\([0-9]*\).*/\1/p"; }
# below NAME VALUE LIMIT
below() {
  if [ -n "$2" ] && [ "$2" -lt "$3" ]; then pass "$1 ($2 ms)"; else fail "$1" "  ${2:-no answer} ms, limit $3"; fi
}

# 1. Each wait-line step returns as the device receives the keep-alive's next status
#    query, whose answer then comes 400 ms later.
device late $(loopback 65.1) 'status@3+=late:400'
trace="$win_work\\late.trace"
out=$(host_session open set:0x0101:4:2 set:0x1118:7:150 set:0x1119:7:150 layout:0:0:1:1 enable wait-xferready \
  "wait-line:status#:$trace" "time:memory:$win_work\\page.bmp" endxfer \
  "wait-line:status#:$trace" "time:get:0x100F" disable close)
expect "late keep-alive answer: the keep-alive's query was waiting both times" "$out" \
  '^wait-line:status#:.* seen lines=3$' '^wait-line:status#:.* seen lines=([4-9]|[1-9][0-9]+)$'
expect "... a memory transfer delivers its page" "$out" '^memory:.*page.bmp .* rc=6 '
expect "... CAP_DEVICEONLINE answers: online" "$out" '^get:0x100F .* rc=0 ONEVALUE type=6 value=1$'
# The cut-off after 250 ms, a new connection, and the device's own status answer 400 ms late.
below "... within 2 s" "$(ms_of get:0x100F "$out")" 2000
hellos=$(grep -c '^hello#' "$work/late.trace")
[ "$hellos" = 3 ] && pass "... each cut-off made one new connection" ||
  fail "... new connections" "  $hellos connections: $(grep -E '^(hello|goodbye)#' "$work/late.trace" | tr '\n' ' ')"
expect "... and the close said goodbye" "$(tail -n 1 "$work/late.trace")" '^goodbye#1 '

# 2. The enable is timed in one session (after the same enable and a disable while the
#    keep-alive was idle), the disable in another (after an enable while it was idle). A
#    host that passes every message of a shown dialog to the source keeps the keep-alive
#    from ever querying; this one is busy elsewhere meanwhile (idle-line does not pump).
for answer in late:5000 silence; do
  for enable in enable enable-ui; do
    for timed in "$enable" disable; do
      name=keep-${answer%%:*}-$enable-$timed
      device "$name" $(loopback 65.2) "status@3+=$answer"
      waiting="idle-line:status#:$win_work\\$name.trace"
      if [ "$timed" = disable ]; then
        out=$(host_session open "$enable" "$waiting" time:disable close)
      else
        out=$(host_session open "time:$enable" disable "$waiting" "time:$enable" disable close)
      fi
      expect "keep-alive answered $answer, $enable: the source answers" "$out" "^(time )?$enable .* rc=0\$" \
        '^disable .* rc=0$' '^close .* rc=0$' '^idle-line:.* seen lines=3$'
      if [ "$timed" = disable ]; then
        below "... disable while the keep-alive's query waits" "$(ms_of disable "$out")" 1000
      else
        read -r idle busy < <(ms_of "$enable" "$out" | paste -sd' ')
        below "... $enable while the keep-alive's query waits, beyond the same with it idle ($idle ms)" \
          "$([ -n "${busy:-}" ] && echo $((busy - idle)))" 1000
      fi
      [ "$(grep -c '^status#' "$work/$name.trace")" = 3 ] && pass "... the query still waited meanwhile" ||
        fail "... the query" "  $(grep '^status#' "$work/$name.trace" | tr '\n' ' ')"
    done
  done
done

echo "$passed passed, $failures failed"
if [ $failures -ne 0 ]; then
  for f in "$work"/*.err; do echo "== $f"; cat "$f"; done
  echo "== message boxes"; cat "$work/boxes.log" 2>/dev/null
fi
[ $failures -eq 0 ]
