#!/usr/bin/env bash
# The host disables the source (the scan dialog is destroyed) while the dialog's
# re-processing worker runs a pass over a preview, round after round: each destroy stops
# and joins the worker before the dialog saves its state and lets the preview go, so no
# round hangs or crashes, the next dialog gets the saved preview back, and the process's
# threads and handles stay flat. At full speed a pass over the preview takes a
# millisecond or two and ends before the host's disable comes; the test build paces the
# passes (a quarter of a millisecond a line, about a tenth of a second a pass) so that
# the disable falls inside one.
#   main_dialog_destroy_during_pass_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"

begin_device_test
export TANZ_TEST_REPROCESS_LINE_US=250

rounds=100
store_network_connection
start_network_device pass $(loopback 63.62)
# A preview first, kept when its dialog closes. Then each round: the dialog comes back
# with that preview, a change of scan type starts a pass over it, and the host disables
# at once; the closing dialog keeps the preview for the next round. Grey and colour take
# turns, so every round's change starts a pass.
round=(ui:dialog:1003 ui:select:2008=8 enable-ui ui-wait:20000 disable
       ui:dialog:1003 ui:select:2008=24 enable-ui ui-wait:20000 disable)
out=$(host_session open ui:dialog:1003 ui:click:1000 ui:key:27 enable-ui wait-closereq:120000 disable passes-left \
  repeat:1 "${round[@]}" end probe repeat:$((rounds / 2 - 1)) "${round[@]}" end probe passes-left close)
expect "destroy during a pass: the host's steps" "$out" '^ui ok click:1000$' '^close .* rc=0( |$)'

disabled=$(printf '%s\n' "$out" | grep -cE '^disable .* rc=0( |$)')
selected=$(printf '%s\n' "$out" | grep -cE '^ui ok select:2008=(8|24)$')
[ "$disabled" = $((rounds + 1)) ] && [ "$selected" = "$rounds" ] &&
  pass "destroy during a pass: $rounds rounds, each dialog worked and was destroyed" ||
  fail "destroy during a pass: rounds" "  disabled $disabled of $((rounds + 1)), scan type changed $selected of $rounds"

# The disable fell inside a pass: the destroy left it before its last line. How often
# depends on the machine's pace; a run that never did would not test what it says.
read -r left_before left_after < <(printf '%s\n' "$out" | sed -n 's/^passes-left passes=\([0-9]*\)$/\1/p' | paste -sd' ')
if [ -n "${left_after:-}" ] && [ $((left_after - left_before)) -ge 1 ]; then
  pass "the host's disable fell inside a pass in $((left_after - left_before)) of $rounds rounds"
else
  fail "disable inside a pass" "  passes left before their last line: ${left_before:-?} before the rounds, ${left_after:-?} after"
fi

# One preview scan only: every later dialog had the kept preview to work on.
starts=$(grep -c '^start#' "$work/pass.trace")
[ "$starts" = 1 ] && pass "one preview scan: every round worked on the kept preview" ||
  fail "preview scans" "  $starts scans started"

# Threads flat, and the process's handles (counted, not guessed from a handle's value)
# flat between an early round and the last. A handle kept per dialog would add about a
# hundred; handles that appear once in some round and then stay (events, in the runs
# looked at) added 1 to 4 over 100 rounds in measured runs.
probes=$(printf '%s\n' "$out" | sed -n 's/^probe threads=\([0-9]*\) handle=[0-9]* handles=\([0-9]*\)$/\1 \2/p')
read -r early_threads early_handles < <(printf '%s\n' "$probes" | head -n 1)
read -r last_threads last_handles < <(printf '%s\n' "$probes" | tail -n 1)
if [ "$(printf '%s\n' "$probes" | grep -c .)" = 2 ] && [ "$early_handles" -gt 0 ] &&
   [ "$last_threads" = "$early_threads" ] && [ $((last_handles - early_handles)) -le 8 ]; then
  pass "threads flat and handles flat within 8 from round 2 to round $rounds (threads $early_threads, $last_threads; handles $early_handles, $last_handles)"
else
  fail "threads and handles" "  round 2 / round $rounds: threads ${early_threads:-?} / ${last_threads:-?}, handles ${early_handles:-?} / ${last_handles:-?}"
fi

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
