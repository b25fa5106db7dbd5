#!/usr/bin/env bash
# A host that closes the scan dialog and enables the source again in the same session:
# the crop the user drew comes back every time (it is a setting), the preview only once
# (its cache files go when they are read), so a preview that was not kept (a zoomed one)
# does not come back from an older opening. A closing dialog writes its state afresh
# (or removes the cache), which hides whether reading the files removed them; so a
# host that ends at once with the restored dialog open (as a crash does) shows it: the
# files are gone, and the next host's dialog starts without a preview.
#   main_dialog_reopen_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
save_pictures_in_build

begin_device_test
# window N TRACE: "left top width height" of the Nth scan window the device was given.
window() {
  awk -v n="window#$1" '$1 == n {for (i = 2; i <= NF; i++) {split($i, a, "="); v[a[1]] = a[2]}
    print v["left"], v["top"], v["width"], v["height"]}' "$2"
}
# texts OUTPUT: the width and height read-outs each dialog showed, in order, one pair a line.
texts() { printf '%s\n' "$1" | sed -n 's/^ui text 21\(49\|50\)=//p' | paste -d' ' - -; }

store_network_connection
# A crop frame exists on custom paper only; the drag inside the preview gives one.
custom=ui:select:2013=0
drag=ui:drag:130,130,250,300

# Three openings in one session. First: preview, a crop, Zoom into it and back out.
# Second: preview and crop are back, and Zoom scans the same window; closed zoomed.
# Third: the crop is back but no preview, since the zoomed one was not kept and the first
# one was used up: Zoom scans nothing.
start_network_device reopen $(loopback 63.32)
out=$(host_session open \
  ui:dialog:1003 "$custom" ui:click:1000 "$drag" ui:text:2149 ui:text:2150 ui:click:1001 ui:click:1001 ui:key:27 \
  enable-ui wait-closereq:120000 disable \
  ui:dialog:1003 ui:text:2149 ui:text:2150 ui:shot:reopened_crop ui:click:1001 ui:key:27 enable-ui \
  wait-closereq:120000 disable \
  ui:dialog:1003 ui:text:2149 ui:text:2150 ui:click:1001 ui:key:27 enable-ui wait-closereq:120000 disable close)
expect "reopen: three dialogs worked" "$out" "^ui ok ${drag#ui:}\$" '^ui ok shot:reopened_crop$' \
  '^close .* rc=0( |$)'
mapfile -t shown < <(texts "$out")
if [ "${#shown[@]}" = 3 ] && [ "${shown[1]}" = "${shown[0]}" ] && [ "${shown[2]}" = "${shown[0]}" ]; then
  pass "reopen: the crop's read-outs are back each time"
else
  fail "reopen: crop read-outs" "  $(printf '[%s] ' "${shown[@]}")"
fi
starts=$(grep -c '^start#' "$work/reopen.trace")
drawn=$(window 2 "$work/reopen.trace")
again=$(window 3 "$work/reopen.trace")
if [ "$starts" = 3 ] && [ -n "$drawn" ] && [ "$again" = "$drawn" ]; then
  pass "reopen: the preview came back once, and Zoom scanned the same crop as before"
else
  fail "reopen: scans" "$(grep -E '^(window|start)#' "$work/reopen.trace")"
fi
stop_device

# state_files: the dialog's two state files in the prefix's temporary folder, one a line.
state_files() {
  find "$WINEPREFIX/drive_c" -ipath '*temp*' \( -name 'NQ.UIINFO.*.BIN' -o -name 'NQ.PREV.*.BIN' \) 2>/dev/null |
    sed 's|.*/||' | sort
}
# The first host previews and closes: both files are written. The second host's dialog
# restores them (its picture shows the preview and crop back), then the host ends
# without a disable or a close, so no dialog writes its state again: restoring must have
# removed both files. The third host's dialog has nothing to restore: Zoom scans nothing.
start_network_device crash $(loopback 63.33)
kept=$(host_session open ui:dialog:1003 "$custom" ui:click:1000 "$drag" ui:key:27 enable-ui wait-closereq:120000 \
  disable close)
written=$(state_files | grep -c .)
restored=$(host_session open ui:dialog:1003 ui:shot:restored_before_the_host_ends enable-ui ui-wait:60000 terminate)
left=$(state_files)
third=$(host_session open ui:dialog:1003 ui:click:1001 ui:key:27 enable-ui wait-closereq:120000 disable close)
expect "a host ending with the dialog open: the three hosts' steps" "$kept"$'\n'"$restored"$'\n'"$third" \
  '^ui ok shot:restored_before_the_host_ends$' '^terminate$' '^ui ok click:1001$' '^close .* rc=0( |$)'
if [ "$written" = 2 ] && [ -z "$left" ]; then
  pass "a host ending with the dialog open: restoring removed both files (written $written)"
else
  fail "a host ending with the dialog open: files" "  written $written, left after the restore: $(printf '%s ' $left)"
fi
starts=$(grep -c '^start#' "$work/crash.trace")
[ "$starts" = 1 ] && pass "a host ending with the dialog open: the next dialog has no preview to zoom into" ||
  fail "a host ending with the dialog open: scans" "  $starts scans started: $(grep -E '^(window|start)#' "$work/crash.trace")"
stop_device

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
