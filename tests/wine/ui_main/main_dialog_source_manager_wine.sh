#!/usr/bin/env bash
# The scan dialog through Wine's source manager, worked by tanzhost's UI driver against
# simulated network devices on loopback: a setting written at once by its control, a
# preview and Scan with the transferred page checked against the device's pattern,
# Escape asking the host to close, a preview with paper in the feeder shown as a warning
# that closes nothing, a device fault that does close, and a host's German C locale
# that leaves the read-outs as they are, Zoom scanning the crop once, its undo nothing,
# and a reopened dialog getting its preview back.
#   main_dialog_source_manager_wine.sh DEVICESIM IMAGECHECK
set -u
sim=$1
imagecheck=$2
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
save_pictures_in_build

begin_device_test

store_network_connection
reg_add "$model_key\\TWAIN" ColorMode REG_DWORD 24
reg_add "$model_key\\TWAIN" Resolution REG_DWORD 150
reg_add "$model_key\\TWAIN" Scale REG_DWORD 250
start_network_device flatbed $(loopback 63.21)
rm -rf "$shots/tanzhost"

# 1. 1200 dpi brings a scale of 250 back to 100 in the store and the edit; back at 150
#    dpi a preview is made and pictured, and Scan tells the host that a page is ready:
#    the page the host then takes is the device's pattern.
out=$(host_session open ui:dialog:1003 ui:select:2009=1200 'ui:expect:2060=100' ui:select:2009=150 ui:click:1000 \
  ui:shot:main_dialog_preview ui:click:1003 enable-ui wait-xferready:120000 imageinfo "native:$win_work\\page.bmp" \
  endxfer disable close)
expect "scan: the dialog's steps and the transfer" "$out" '^ui ok expect:2060=100$' '^ui ok click:1000$' \
  '^ui ok click:1003$' '^wait-xferready:120000 .*via=MSG_PROCESSEVENT' '^native:.* rc=6 ' '^disable .* rc=0( |$)' \
  '^close .* rc=0( |$)'
scale=$(/usr/lib/wine/wine64 reg query "$model_key\\TWAIN" /v Scale 2>/dev/null | tr -d '\r' | awk '/Scale/ {print $3}')
[ "$scale" = "0x64" ] && pass "scan: 1200 dpi stored Scale 100" || fail "scan: stored Scale" "  Scale=$scale"
if check=$("$imagecheck" --bmp "$work/page.bmp" --trace "$work/flatbed.trace" 2>&1); then
  pass "scan: the page is the device's pattern"
else
  fail "scan: the page" "$check"
fi
[ -s "$shots/tanzhost/main_dialog_preview.png" ] && pass "scan: picture of the dialog with its preview" ||
  fail "scan: picture" "  no $shots/tanzhost/main_dialog_preview.png"

# 2. Escape keeps the window and asks the host to close the source.
out=$(host_session open ui:dialog:1003 ui:key:27 enable-ui wait-closereq:60000 disable close)
expect "escape: a close request" "$out" '^ui ok key:27$' '^wait-closereq:60000 .*via=MSG_PROCESSEVENT' \
  '^disable .* rc=0( |$)'
stop_device

# 3. Paper in the feeder: Preview warns and closes nothing.
start_network_device feeder $(loopback 63.22) --sheets 3
rm -f "$work/boxes.log"
out=$(host_session open ui:dialog:1003 ui:click:1000 enable-ui ui-wait:60000 wait-closereq:3000 disable close)
expect "feeder paper: preview refused" "$out" '^ui ok click:1000$' '^disable .* rc=0( |$)'
if printf '%s\n' "$out" | grep -Eq '^wait-closereq:3000 .*via='; then
  fail "feeder paper: no close request" "$out"
else
  pass "feeder paper: no close request"
fi
grep -q "paper is in the feeder" "$work/boxes.log" 2>/dev/null && pass "feeder paper: the warning was shown" ||
  fail "feeder paper: the warning" "  $(cat "$work/boxes.log" 2>/dev/null)"

stop_device

# 4. A device fault during the preview: its message, then the host is asked to close.
start_network_device fault $(loopback 63.23) --fault 'readblock@1+=disconnect:1000'
rm -f "$work/boxes.log"
out=$(host_session open ui:dialog:1003 ui:click:1000 enable-ui wait-closereq:120000 disable close)
expect "device fault: a close request after the message" "$out" '^ui ok click:1000$' \
  '^wait-closereq:120000 .*via=MSG_PROCESSEVENT' '^close .* rc=0( |$)'
[ -s "$work/boxes.log" ] && pass "device fault: a message was shown" || fail "device fault: no message" "$out"
stop_device

# 5. A host that set its C library to German conventions before opening the source: the
#    read-outs keep their points (A4 at 300 dpi in colour) and Scale its number.
start_network_device locale $(loopback 63.24)
for locale in German_Germany.1252 ""; do
  out=$(LANG=de_DE.UTF-8 host_session "setlocale:$locale" open ui:dialog:1003 ui:select:2008=24 \
    ui:select:2009=300 ui:select:2013=1 'ui:expect:2011=24.88 MB' 'ui:expect:2060=100' ui:key:27 enable-ui \
    wait-closereq:60000 disable close)
  expect "German host locale '$locale': read-outs unchanged" "$out" '^setlocale:.* decimal=,$' \
    '^ui ok expect:2011=24.88 MB$' '^ui ok expect:2060=100$' '^disable .* rc=0( |$)'
done
stop_device

# 6. Zoom scans the crop of a preview after a drag; Zoom again shows the whole preview
#    again without scanning.
start_network_device zoom $(loopback 63.25)
out=$(host_session open ui:dialog:1003 ui:click:1000 ui:text:2150 ui:drag:60,60,200,250 ui:click:1001 \
  ui:text:2150 ui:click:1001 ui:text:2150 ui:key:27 enable-ui wait-closereq:120000 disable close)
expect "zoom: both clicks ran" "$out" '^ui ok drag:60,60,200,250$' '^ui ok click:1001$' '^close .* rc=0( |$)'
heights=$(printf '%s\n' "$out" | sed -n 's/^ui text 2150=//p' | tr '\n' '|')
first=${heights%%|*}
last=$(printf '%s' "$heights" | awk -F'|' '{print $(NF-1)}')
[ -n "$first" ] && [ "$first" = "$last" ] && pass "zoom: the read-out is back after the second click" ||
  fail "zoom: read-out" "  heights: $heights"
windows=$(grep -c '^window#' "$work/zoom.trace")
starts=$(grep -c '^start#' "$work/zoom.trace")
if [ "$windows" = 2 ] && [ "$starts" = 2 ]; then
  pass "zoom: one scan for the preview, one for the zoom, none to go back"
else
  fail "zoom: scans" "  $(grep -E '^(window|start)#' "$work/zoom.trace")"
fi
# The zoom's window is the crop: inside the preview's, and smaller.
read -r pw ph zl zt zw zh <<<"$(awk '/^window#1 /{for(i=1;i<=NF;i++){split($i,a,"=");v1[a[1]]=a[2]}}
  /^window#2 /{for(i=1;i<=NF;i++){split($i,a,"=");v2[a[1]]=a[2]}}
  END{print v1["width"], v1["height"], v2["left"], v2["top"], v2["width"], v2["height"]}' "$work/zoom.trace")"
if [ -n "${zh:-}" ] && [ $((zl + zw)) -le "$pw" ] && [ $((zt + zh)) -le "$ph" ] && [ $((zw * zh)) -lt $((pw * ph)) ]; then
  pass "zoom: the scanned window is the crop"
else
  fail "zoom: window" "  $(grep -E '^window#' "$work/zoom.trace")"
fi
stop_device

# 7. Reopening in the same session brings the preview back: Zoom then has a preview to
#    zoom into and scans (a dialog without a preview scans nothing for Zoom).
start_network_device reopen $(loopback 63.26)
out=$(host_session open ui:dialog:1003 ui:click:1000 ui:key:27 enable-ui wait-closereq:120000 disable \
  ui:dialog:1003 ui:shot:reopened ui:click:1001 ui:key:27 enable-ui wait-closereq:120000 disable close)
expect "reopen: both dialogs worked" "$out" '^ui ok shot:reopened$' '^ui ok click:1001$' '^close .* rc=0( |$)'
starts=$(grep -c '^start#' "$work/reopen.trace")
[ "$starts" = 2 ] && pass "reopen: the preview came back, Zoom scanned its crop" ||
  fail "reopen: scans" "  $(grep -E '^(window|start)#' "$work/reopen.trace")"
stop_device
start_network_device nopreview $(loopback 63.27)
out=$(host_session open ui:dialog:1003 ui:click:1001 ui:key:27 enable-ui wait-closereq:120000 disable close)
expect "no preview: the dialog worked" "$out" '^ui ok click:1001$' '^close .* rc=0( |$)'
starts=$(grep -c '^start#' "$work/nopreview.trace")
[ "$starts" = 0 ] && pass "no preview: Zoom scanned nothing" ||
  fail "no preview: scans" "  $(grep -E '^(window|start)#' "$work/nopreview.trace")"
stop_device

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
