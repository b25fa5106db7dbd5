#!/usr/bin/env bash
# Whatever works on the scan session first parks the dialog's re-processing worker: a
# pass under way is cut short, and none starts until that work is done. The test build
# paces the passes (5 ms a line, a pass over the kept preview takes seconds), and a
# change of scan type starts one just before: Scan, the start of a native or a memory
# transfer, Zoom and Zoom undo must each find it running and leave it before they go on.
# The host's count of passes cut short shows each park; the pages are the device's
# pattern, Zoom scans its crop once and Zoom undo scans nothing.
#   main_dialog_worker_parked_wine.sh DEVICESIM IMAGECHECK
set -u
sim=$1
imagecheck=$2
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
save_pictures_in_build

begin_device_test
export TANZ_TEST_REPROCESS_LINE_US=5000

store_network_connection
start_network_device parked $(loopback 63.45)
# A preview, kept when its dialog closes: every later dialog starts with it.
out=$(host_session open ui:dialog:1003 ui:click:1000 ui:key:27 enable-ui wait-closereq:120000 disable close)
expect "the preview to work on" "$out" '^ui ok click:1000$' '^close .* rc=0( |$)'

# passes_left OUT: the counts of the host's passes-left steps, in order, on one line.
passes_left() { printf '%s\n' "$1" | sed -n 's/^passes-left passes=\([0-9]*\)$/\1/p' | paste -sd' '; }
# A change of scan type starts a pass (the stored type changes each time: choosing the
# stored one again changes nothing); a moment later the pass is surely under way.
scan_type=24
pass_running() {
  scan_type=$((scan_type == 8 ? 24 : 8))
  steps=("ui:select:2008=$scan_type" enable-ui ui-wait:20000 sleep:300)
}

# Scan: the pass is cut short by the command itself, before any transfer.
pass_running
out=$(host_session open ui:dialog:1003 "${steps[@]}" passes-left ui:click:1003 ui-wait:20000 passes-left \
  wait-xferready:60000 imageinfo "native:$win_work\\scan.bmp" endxfer ui:shown ui:click:2162 wait-closereq:60000 \
  disable close)
expect "Scan: its page" "$out" '^ui ok click:1003$' '^native:.* rc=6 ' '^ui ok shown$' '^close .* rc=0( |$)'
[ "$(passes_left "$out")" = "0 1" ] && pass "Scan: the pass under way was cut short" ||
  fail "Scan: pass cut short" "  passes left before and after Scan: $(passes_left "$out")"
check=$("$imagecheck" --bmp "$work/scan.bmp" --trace "$work/parked.trace" 2>&1) &&
  pass "Scan: the page is the device's pattern" || fail "Scan: the page" "$check"

# The start of a transfer: Scan first, then the pass, then the host's first triplet of
# the page (its image information) and the transfer.
for kind in native memory; do
  pass_running
  out=$(host_session open ui:dialog:1003 ui:click:1003 "${steps[@]}" passes-left wait-xferready:60000 \
    imageinfo passes-left "$kind:$win_work\\$kind.bmp" endxfer ui:shown "ui:shot:parked_after_$kind" ui:click:2162 \
    wait-closereq:60000 disable close)
  expect "$kind transfer: its page" "$out" "^$kind:.* rc=6 " '^ui ok shown$' '^close .* rc=0( |$)'
  [ "$(passes_left "$out")" = "0 1" ] && pass "$kind transfer: the pass under way was cut short at its start" ||
    fail "$kind transfer: pass cut short" "  passes left before and after the start: $(passes_left "$out")
$out"
  check=$("$imagecheck" --bmp "$work/$kind.bmp" --trace "$work/parked.trace" 2>&1) &&
    pass "$kind transfer: the page is the device's pattern" || fail "$kind transfer: the page" "$check"
done

# Zoom, then Zoom undo on the zoomed preview, each with a pass under way.
starts_before=$(grep -c '^start#' "$work/parked.trace")
pass_running
zoom_steps=("${steps[@]}")
pass_running
out=$(host_session open ui:dialog:1003 ui:drag:60,60,200,250 "${zoom_steps[@]}" passes-left ui:click:1001 \
  ui-wait:60000 passes-left "${steps[@]:0:1}" ui-wait:20000 sleep:300 ui:click:1001 ui-wait:60000 \
  passes-left ui:shot:parked_after_zoom_undo ui:key:27 wait-closereq:60000 disable close)
expect "Zoom and Zoom undo: both ran" "$out" '^ui ok drag:60,60,200,250$' '^ui ok click:1001$' '^close .* rc=0( |$)'
read -r before zoomed undone <<<"$(passes_left "$out")"
if [ "${before:-}" = 0 ] && [ "${zoomed:-0}" -ge 1 ] && [ "${undone:-0}" -gt "${zoomed:-0}" ]; then
  pass "Zoom and Zoom undo: each cut the pass under way short (passes left: $before, $zoomed, $undone)"
else
  fail "Zoom and Zoom undo: passes cut short" "  passes left: $(passes_left "$out")"
fi
starts=$(( $(grep -c '^start#' "$work/parked.trace") - starts_before ))
[ "$starts" = 1 ] && pass "Zoom and Zoom undo: one scan for the zoom, none to go back" ||
  fail "Zoom and Zoom undo: scans" "  $starts scans started"
[ -s "$shots/tanzhost/parked_after_zoom_undo.png" ] && pass "Zoom undo: picture" ||
  fail "Zoom undo: picture" "  no $shots/tanzhost/parked_after_zoom_undo.png"

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
