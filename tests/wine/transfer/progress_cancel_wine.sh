#!/usr/bin/env bash
# The progress dialog of a transfer end to end, under Wine's source manager with a host
# that enables the source without its user interface and asks for indicators, against a
# slowed simulated device: a dialog per page with bar and text, whose Cancel button
# (pressed by the UI driver from another process) ends the page with TWRC_CANCEL and no
# message, after which the host can still end, disable and close. Also the back side of
# a duplex sheet, which a memory transfer serves from a stored page.
#   progress_cancel_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
address=$(loopback 63.5)
bin=$TANZ_BUILD_DIR/bin
save_pictures_in_build

make_work
sim_pid= driver_pid=
stop_sim() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  sim_pid=
}
cleanup() {
  stop_sim
  [ -n "$driver_pid" ] && kill "$driver_pid" 2>/dev/null
  /usr/lib/wine/wine64 reg delete "$model_key" /f >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# start_sim NAME [OPTION...]: a simulator whose data blocks come in 8 pieces, 150 ms apart.
start_sim() {
  local name=$1
  shift
  stop_sim
  start_network_device "$name" "$address" --fault 'readblock+=split:8' --split-pause 150 "$@"
}

store_network_connection


# 1. Glass, colour, one page per mechanism: the dialog comes up centred over the host's
#    window; the driver waits for it to move past 0 %, takes its picture and presses
#    Cancel (for the file transfer the close box, which leaves the dialog open with
#    Cancel disabled); the dialog goes with the page.
for m in native memory file; do
  start_sim "glass-$m"
  rm -f "$work/cancel.bmp" "$work/boxes.log"
  xfer=$(case $m in native) echo "native:$win_work\\cancel.bmp" ;; memory) echo "memory:$win_work\\cancel.bmp" ;;
                    file) echo "file:$win_work\\cancel.bmp" ;; esac)
  rm -rf "$shots/progress_cancel_$m"
  press=click:2020
  [ "$m" = file ] && press=close
  "$run" "$bin/uidriver.exe" "progress_cancel_$m" "Scanning in colour" centred size 'changed:2021=  0 %' shot:page "$press" \
    disabled:2020 shot:cancelled closed \
    >"$work/driver-$m.out" 2>&1 &
  driver_pid=$!
  out=$(host_session open set:0x0101:4:2 set:0x1118:7:150 set:0x1119:7:150 layout:0.5:0.25:1.5:1.75 \
    set:0x100B:6:1 set:0x0001:1:1 enable wait-xferready "$xfer" endxfer disable close)
  wait "$driver_pid"
  driver=$?
  driver_pid=
  expect "cancel button, $m: TWRC_CANCEL, then end, disable, close" "$out" \
    '^set:0x100B:6:1 .* rc=0$' '^(native|memory|file):.* rc=3( |$)' \
    '^endxfer .* rc=0 Count=0$' '^disable .* rc=0$' '^close .* rc=0$'
  [ "$driver" = 0 ] && pass "cancel button, $m: the driver found, pressed and saw the dialog go" ||
    fail "cancel button, $m: driver" "$(cat "$work/driver-$m.out")"
  [ -e "$work/cancel.bmp" ] && fail "cancel button, $m: no picture left behind" "  $(ls -l "$work/cancel.bmp")"
  [ -s "$work/boxes.log" ] && fail "cancel button, $m: no message" "$(cat "$work/boxes.log")"
  [ -s "$shots/progress_cancel_$m/page.png" ] && pass "cancel button, $m: picture of the dialog" ||
    fail "cancel button, $m: picture" "  no $shots/progress_cancel_$m/page.png"
done

# 2. A string table that scales the progress dialog by 1.5 (in place of the installed one,
#    put back afterwards): the dialog is 1.5 times the size measured above, truncated.
plain_size=$(sed -n 's/^size //p' "$work/driver-native.out" | tr -d '\r')
sysdir=$source_system_dir
cp "$sysdir/T7310STR.tbl" "$work/installed.tbl"
restore_table() { cp "$work/installed.tbl" "$sysdir/T7310STR.tbl"; }
trap 'restore_table; cleanup' EXIT
{ echo "STR_RATIO_DLG_PROGRESS=1.5"; cat "$work/installed.tbl"; } >"$sysdir/T7310STR.tbl"
start_sim ratio
rm -f "$work/ratio.bmp"
"$run" "$bin/uidriver.exe" progress_ratio "Scanning in colour" size shot:scaled click:2020 closed \
  >"$work/driver-ratio.out" 2>&1 &
driver_pid=$!
out=$(host_session open set:0x0101:4:2 set:0x1118:7:150 set:0x1119:7:150 layout:0.5:0.25:1.5:1.75 \
  set:0x100B:6:1 set:0x0001:1:1 enable wait-xferready "native:$win_work\\ratio.bmp" endxfer disable close)
wait "$driver_pid"
driver_pid=
restore_table
scaled_size=$(sed -n 's/^size //p' "$work/driver-ratio.out" | tr -d '\r')
read -r plain_w plain_h <<<"$plain_size"
want="$((plain_w * 3 / 2)) $((plain_h * 3 / 2))"
if [ -n "$plain_size" ] && [ "$scaled_size" = "$want" ]; then
  pass "ratio 1.5: $plain_size becomes $scaled_size"
else
  fail "ratio 1.5" "  plain \"$plain_size\", scaled \"$scaled_size\", expected \"$want\"$(cat "$work/driver-ratio.out")"
fi
expect "ratio 1.5: the scaled dialog still cancels" "$out" '^native:.* rc=3( |$)' '^close .* rc=0$'

# 3. Duplex sheet by memory transfer: the front side runs to its end, the back side
#    (served from a stored page) is cancelled. The source serves the back side at once;
#    the host takes 60 ms over each strip, so that the back side's dialog stays up until
#    the second driver has started and found it.
start_sim duplex --sheets 1
rm -f "$work"/duplex-*.bmp "$work/boxes.log"
caption="Scanning in colour from the feeder"
rm -rf "$shots/progress_cancel_duplex"
( "$run" "$bin/uidriver.exe" progress_cancel_duplex "$caption" closed &&
  "$run" "$bin/uidriver.exe" progress_cancel_duplex "$caption" shot:back click:2020 closed ) \
  >"$work/driver-duplex.out" 2>&1 &
driver_pid=$!
export TANZ_HOST_STRIP_PAUSE_MS=60
out=$(host_session open set:0x0101:4:2 set:0x1118:7:150 set:0x1119:7:150 layout:0.5:0.25:1.5:1.75 \
  set:0x1002:6:1 set:0x1013:6:1 set:0x100B:6:1 set:0x0001:1:-1 enable wait-xferready \
  "memory:$win_work\\duplex-1.bmp:host:pointer" endxfer "memory:$win_work\\duplex-2.bmp:host:pointer" endxfer \
  disable close)
unset TANZ_HOST_STRIP_PAUSE_MS
wait "$driver_pid"
driver=$?
driver_pid=
expect "duplex back side by memory: front done, back cancelled" "$out" \
  '^memory:.*duplex-1.bmp.* rc=6 ' '^memory:.*duplex-2.bmp.* rc=3( |$)' '^disable .* rc=0$' '^close .* rc=0$'
[ "$driver" = 0 ] && pass "duplex: the driver pressed Cancel on the back side's dialog" ||
  fail "duplex: driver" "$(cat "$work/driver-duplex.out")"
[ -e "$work/duplex-2.bmp" ] && fail "duplex: no back side left behind" "  $(ls -l "$work/duplex-2.bmp")"
[ -s "$work/boxes.log" ] && fail "duplex: no message" "$(cat "$work/boxes.log")"
stop_sim

echo "$passed passed, $failures failed"
if [ $failures -ne 0 ]; then
  for f in "$work"/*.err; do echo "== $f"; cat "$f"; done
fi
[ $failures -eq 0 ]
