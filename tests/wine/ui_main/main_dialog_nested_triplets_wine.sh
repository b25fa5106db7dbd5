#!/usr/bin/env bash
# A host whose window procedure, run inside the scan dialog's modal progress loop during a
# slowed preview, asks the source to disable and to close (the close straight to the
# source's entry, as a manager by the book would pass it): both are refused with a
# sequence error and change nothing, round after round; the threads and handles of the
# process stay flat; the host's own disable and close afterwards end it all, and the
# device hears nothing after the close.
#   main_dialog_nested_triplets_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"

begin_device_test

rounds=50
store_network_connection
# Every data block in two parts 20 ms apart: the preview's modal loop is still running
# when the host's timer ticks.
start_network_device nested $(loopback 63.61) --fault 'readblock+=split:2' --split-pause 20
# Each round: the host arms its window, Preview runs its modal loop, the window sends the
# two triplets from there and the user then ends the preview with Escape (a whole
# preview at every round would make the test long).
round=(nested:disable,close,escape ui:click:1000 ui-wait:20000)
out=$(host_session open ui:dialog:1003 enable-ui ui-wait:20000 repeat:1 "${round[@]}" end probe \
  repeat:$((rounds - 1)) "${round[@]}" end probe ui:key:27 wait-closereq:20000 disable close)
expect "the host's own disable and close" "$out" '^wait-closereq:20000 .*via=MSG_PROCESSEVENT' \
  '^disable .* rc=0( |$)' '^close .* rc=0( |$)' '^closedsm .* rc=0( |$)'

for name in disable close; do
  refused=$(printf '%s\n' "$out" | grep -cE "^nested $name .* rc=1 cc=11 active=\"Scanning\"$")
  [ "$refused" = "$rounds" ] && pass "$name from inside the preview: refused with a sequence error, $rounds rounds" ||
    fail "$name from inside the preview" "  refused $refused of $rounds: $(printf '%s\n' "$out" | grep "^nested $name" | sort | uniq -c)"
done
previews=$(printf '%s\n' "$out" | grep -c '^ui ok click:1000$')
starts=$(grep -c '^start#' "$work/nested.trace")
[ "$previews" = "$rounds" ] && [ "$starts" = "$rounds" ] && pass "every preview ran on" ||
  fail "previews" "  clicks $previews, scans started $starts"

# A handle kept per round would raise the value by 4 a round; a few of Wine's own that
# come and go are not a leak.
read -r first last < <(printf '%s\n' "$out" | sed -n 's/^probe threads=\([0-9]*\) handle=\([0-9]*\)\( .*\)\{0,1\}$/\1:\2/p' | paste -sd' ')
if [ -n "${last:-}" ] && [ "${first%%:*}" = "${last%%:*}" ] && [ $((${last#*:} - ${first#*:})) -le 16 ]; then
  pass "threads flat and a fresh handle's value flat within 4 handles after the first round ($first, $last)"
else
  fail "threads and handles" "  after the first round ${first:-?}, after the last ${last:-?}"
fi

# The close ends the device's session: its goodbye is the last thing it hears.
tail_line=$(tail -n 1 "$work/nested.trace")
[ "${tail_line%%#*}" = goodbye ] && pass "nothing reaches the device after the close" ||
  fail "after the close" "  $(tail -n 5 "$work/nested.trace")"

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
