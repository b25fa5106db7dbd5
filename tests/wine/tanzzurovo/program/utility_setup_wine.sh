#!/usr/bin/env bash
# The set-up utility's test build started as the installer starts it, over Wine's real
# Setup API, with a test INF where the model's install folder keeps its driver package:
# the network scanner device is installed once (a repeated run updates it and adds none;
# "/mentenance" installs only when it is absent), then by the options the connection
# choice, the USB message (its text from the string table filled with the device name
# and nothing else) or the IP address dialog (cancelled: the warning). A missing INF or
# one without the model's hardware id leaves no device and a nonzero exit code. "X30" in
# the arguments chooses the third model's files. Pictures: the IP address dialog after
# the install, the connection dialog and the real USB message.
set -u
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
variant=$TANZ_BUILD_DIR/bin/testvariant/T7310NUT.exe
devices=$TANZ_BUILD_DIR/bin/imagedevices.exe
driver_exe=$TANZ_BUILD_DIR/bin/uidriver.exe
table=$TANZ_BUILD_DIR/bin/T7310STR.tbl
work=$(mktemp -d)
win_work="Z:${work//\//\\}"
unset TANZ_TEST_SNMP_DEST  # the test build then searches nothing
programs="$WINEPREFIX/drive_c/Program Files (x86)/NORVEL TASCOMI"
install1="$programs/tessaline 7315M/Scanner"
install2="$programs/corvan X30/Scanner"
hwid1=NORVEL_TASCOMI_TS7315MF_Network_Scanner
hwid2=NORVEL_TASCOMI_CVX30_Network_Scanner
key1='HKCU\Software\NORVEL TASCOMI\NORVEL TASCOMI tessaline 7315MF Scanner\ZurOvo'
device_title="NORVEL TASCOMI tessaline 7315MF"
window_title="$device_title Network Setup"
shots="$TANZ_BUILD_DIR/screenshots"
export TANZ_SCREENSHOT_DIR="Z:${shots//\//\\}"
cleanup() {
  "$run" "$devices" remove "$hwid1" >/dev/null 2>&1
  "$run" "$devices" remove "$hwid2" >/dev/null 2>&1
  rm -rf "$install1" "$work"
  rm -f "$install2/CVX30RS6.dll" "$install2/CVX30STR.tbl" "$install2/Network/CVX30N64.inf"
  /usr/lib/wine/wine64 reg delete "$key1" /f >/dev/null 2>&1
}
trap cleanup EXIT
failures=0
check() {
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); return 1; fi
}
text_of() { grep "^$1=" "$table" | cut -d= -f2-; }
boxes() { [ ! -f "$work/boxes.log" ] || tr -d '\r' <"$work/boxes.log"; }
count() { "$run" "$devices" count "$1" </dev/null | tr -d '\r'; }
with_driver() { "$run" "$devices" driver "$1" </dev/null | tr -d '\r'; }
remove_devices() { "$run" "$devices" remove "$1" </dev/null >/dev/null; }
ui() { timeout 120 "$run" "$driver_exe" utility_setup "$@" </dev/null; }
# utility ARGS...: runs the test build with its boxes recorded; rc in $rc.
utility() {
  rm -f "$work/boxes.log"
  TANZ_MSGBOX_LOG="$win_work\\boxes.log" timeout 300 "$run" "$variant" "$@" </dev/null
  rc=$?
  return $rc
}
# lay FOLDER MODEL HWID DESCRIPTION [without-id]: the model's files and its INF.
lay() {
  mkdir -p "$1/Network"
  cp "$TANZ_BUILD_DIR/bin/T7310RS6.dll" "$1/${2}RS6.dll"
  cp "$table" "$1/${2}STR.tbl"
  bash "$TANZ_SOURCE_DIR/testbed/install/make-test-inf.sh" "$3" "$4" "$1/Network/${2}N64.inf" ${5:-}
}
unfinished="262192|$device_title|$(text_of STR_M_UNFINISH_NETSETTING)"
usb_text=$(text_of STR_DEVICE_CONNECT)
usb_box="262208|$device_title|${usb_text//%s/tessaline 7315MF}"

remove_devices "$hwid1"
rm -rf "$install1"
lay "$install1" T7315 "$hwid1" "NORVEL TASCOMI ts7315MF Network Scanner"

# "/network": the device, then the IP address dialog; cancelled, the warning.
for run_number in 1 2; do
  utility /network TS7315MF &
  program=$!
  ui "$window_title" "shot:ip_dialog_after_install_$run_number" click:2 closed >"$work/ui.out" 2>&1
  driven=$?
  wait $program
  rc=$?
  check "/network run $run_number: the IP address dialog opened and closed on Cancel (driver rc $driven)" \
    '[ $driven -eq 0 ]'
  check "/network run $run_number: the unfinished-setting warning (boxes: $(boxes))" '[ "$(boxes)" = "$unfinished" ]'
  check "/network run $run_number: exit code 0 (rc $rc), one device with its driver ($(count $hwid1)/$(with_driver $hwid1))" \
    '[ $rc -eq 0 ] && [ "$(count $hwid1)" = 1 ] && [ "$(with_driver $hwid1)" = 1 ]'
done

# "/NoPortSelect": the connection dialog; USB chosen, the USB message.
utility /NoPortSelect TS7315MF &
program=$!
ui "$device_title" shot:connection_dialog click:3003 click:1 closed >"$work/ui.out" 2>&1
driven=$?
wait $program
rc=$?
check "/NoPortSelect: the connection dialog, USB chosen, the USB message (driver rc $driven, rc $rc, boxes: $(boxes))" \
  '[ $driven -eq 0 ] && [ $rc -eq 0 ] && [ "$(boxes)" = "$usb_box" ] && [ "$(count $hwid1)" = 1 ]'

# "/mentenance" with the device present: nothing installed, no USB message.
utility /usb /mentenance TS7315MF
check "/usb /mentenance, device present: no message, one device (rc $rc, boxes: $(boxes), devices $(count $hwid1))" \
  '[ $rc -eq 0 ] && [ ! -s "$work/boxes.log" ] && [ "$(count $hwid1)" = 1 ]'
utility /NoPortSelect /mentenance TS7315MF &
program=$!
ui "$device_title" click:3003 click:1 closed >"$work/ui.out" 2>&1
driven=$?
wait $program
rc=$?
check "/NoPortSelect /mentenance, USB chosen: no message (driver rc $driven, rc $rc, boxes: $(boxes))" \
  '[ $driven -eq 0 ] && [ $rc -eq 0 ] && [ ! -s "$work/boxes.log" ] && [ "$(count $hwid1)" = 1 ]'

# "/mentenance" with the device absent: installed, still no USB message.
remove_devices "$hwid1"
utility /usb /mentenance TS7315MF
check "/usb /mentenance, device absent: installed, no message (rc $rc, boxes: $(boxes), devices $(count $hwid1))" \
  '[ $rc -eq 0 ] && [ ! -s "$work/boxes.log" ] && [ "$(count $hwid1)" = 1 ] && [ "$(with_driver $hwid1)" = 1 ]'

# The USB message's text is not a format: only its %s is filled.
cp "$install1/T7315STR.tbl" "$work/table"
sed 's/^STR_DEVICE_CONNECT=.*/STR_DEVICE_CONNECT=%s %n %s %d/' "$work/table" >"$install1/T7315STR.tbl"
utility /usb TS7315MF
check "a text \"%s %n %s %d\" is shown literally, the device name in its first %s (rc $rc, boxes: $(boxes))" \
  '[ $rc -eq 0 ] && [ "$(boxes)" = "262208|$device_title|tessaline 7315MF %n %s %d" ]'
check "/quiet silences the USB message" 'utility /usb /quiet TS7315MF; [ $rc -eq 0 ] && [ ! -s "$work/boxes.log" ]'
cp "$work/table" "$install1/T7315STR.tbl"

# The real USB message, read and pictured from another process (65535 is the id of the
# message box's text).
TANZ_MSGBOX_LOG= timeout 120 "$run" "$variant" /usb TS7315MF </dev/null &
program=$!
ui "$device_title" "expect:65535=${usb_text//%s/tessaline 7315MF}" shot:usb_message click:1 closed >"$work/ui.out" 2>&1
driven=$?
wait $program
rc=$?
check "the USB message box was shown with its text and closed with OK (driver rc $driven, rc $rc)" \
  '[ $driven -eq 0 ] && [ $rc -eq 0 ]' || cat "$work/ui.out"

# No INF, and an INF without the model's hardware id: no device, a nonzero exit code.
remove_devices "$hwid1"
rm "$install1/Network/T7315N64.inf"
utility /usb /quiet TS7315MF
check "a missing INF gives exit code 2 and no device (rc $rc, devices $(count $hwid1))" \
  '[ $rc -eq 2 ] && [ "$(count $hwid1)" = 0 ]'
lay "$install1" T7315 "$hwid1" "NORVEL TASCOMI ts7315MF Network Scanner" without-id
utility /usb /quiet TS7315MF
check "an INF without the hardware id gives a nonzero exit code and no device (rc $rc, devices $(count $hwid1))" \
  '[ $rc -ne 0 ] && [ "$(count $hwid1)" = 0 ]'

# "X30" in the arguments: the third model's files, INF and hardware id.
remove_devices "$hwid2"
lay "$install2" CVX30 "$hwid2" "NORVEL TASCOMI corvan X30 Network Scanner"
utility /usb /quiet X30
check "X30 in the arguments installs the third model's device from its folder (rc $rc, devices $(count $hwid2))" \
  '[ $rc -eq 0 ] && [ "$(count $hwid2)" = 1 ] && [ "$(count $hwid1)" = 0 ]'

[ $failures -eq 0 ]
