#!/usr/bin/env bash
# The set-up utility's test build started as a whole program.
# - Without options, as the data source starts it: the model comes from its own file
#   name, its files from the system directory. A name of no model ends it after the
#   missing-file message (the program's name as caption); under a model's name it opens
#   the IP address dialog with that model's window title, and Cancel there records
#   IPDlgRet = 2 under that model's key.
# - With the installer's options, a start-up that fails (a file missing or not loadable,
#   Windows Sockets refused) shows its message and ends with exit code 1, touching
#   neither the registry nor the address file, and installing no device.
# - Single instance: a second start beside a running one shows the second-instance
#   message and ends, the first carries on; of two started together exactly one runs.
set -u
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
variant=$TANZ_BUILD_DIR/bin/testvariant/T7310NUT.exe
devices=$TANZ_BUILD_DIR/bin/imagedevices.exe
make_work
unset TANZ_TEST_SNMP_DEST  # the test build then searches nothing
key="$model_key\\ZurOvo"
key1='HKCU\Software\NORVEL TASCOMI\NORVEL TASCOMI tessaline 7315MF Scanner\ZurOvo'
title0="NORVEL TASCOMI tessaline 7310MF Network Setup"
title1="NORVEL TASCOMI tessaline 7315MF Network Setup"
hwid1=NORVEL_TASCOMI_TS7315MF_Network_Scanner
install1="$WINEPREFIX/drive_c/Program Files (x86)/NORVEL TASCOMI/tessaline 7315M/Scanner"
shots="$TANZ_BUILD_DIR/screenshots"
export TANZ_SCREENSHOT_DIR="Z:${shots//\//\\}"
cleanup() {
  rm -rf "$work" "$install1"
  "$run" "$devices" remove "$hwid1" >/dev/null 2>&1
  /usr/lib/wine/wine64 reg delete "$key1" /f >/dev/null 2>&1
}
trap cleanup EXIT
failures=0
check() {
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); return 1; fi
}
reg() { /usr/lib/wine/wine64 reg "$@" 2>/dev/null | tr -d '\r'; }
has_key() { /usr/lib/wine/wine64 reg query "$1" >/dev/null 2>&1; }
# wait_for PID...: each program's end; they are started under `timeout`, so they end.
wait_for() {
  local pid
  for pid in "$@"; do wait "$pid" 2>/dev/null; done
}
boxes() { [ ! -f "$work/${1:-boxes}.log" ] || tr -d '\r' <"$work/${1:-boxes}.log"; }
missing="0|%s|The necessary file could be missing or damaged."
dual_boot="262160|%s|$(grep '^STR_ERR_NUTL_DUAL_BOOT=' "$TANZ_BUILD_DIR/bin/T7310STR.tbl" | cut -d= -f2-)"

# --- Without options ---------------------------------------------------------------

# No model's name: the files are missing.
cp "$variant" "$work/SETUP.exe"
rm -f "$work/boxes.log"
timeout 60 "$run" "$work/SETUP.exe"
rc=$?
# shellcheck disable=SC2059
check "SETUP.exe ends after the missing-file message (rc $rc, boxes: $(boxes))" \
  '[ $rc -eq 1 ] && [ "$(boxes)" = "$(printf "$missing" SETUP)" ]'

# A model's name: its IP address dialog, cancelled from another process.
for case in "T7310NUT|$title0|$key" "T7315NUT|$title1|$key1"; do
  IFS='|' read -r name title answer_key <<<"$case"
  reg add "$answer_key" /v IPDlgRet /t REG_DWORD /d 0 /f >/dev/null
  rm -f "$work/boxes.log"
  cp "$variant" "$work/$name.exe"
  timeout 120 "$run" "$work/$name.exe" &
  utility=$!
  timeout 120 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" utility_startup "$title" \
    "shot:${name}_started_without_options" click:2 closed
  driver=$?
  wait_for $utility
  check "$name.exe: the dialog opened with the title \"$title\" and closed on Cancel (driver rc $driver)" \
    '[ $driver -eq 0 ]'
  answer=$(reg query "$answer_key" /v IPDlgRet | grep -o '0x[0-9a-f]*')
  check "$name.exe: Cancel recorded IPDlgRet = 2 under its model's key (got ${answer:-none})" '[ "$answer" = "0x2" ]'
  check "$name.exe: no box was shown (boxes: $(boxes))" '[ ! -s "$work/boxes.log" ]'
done
reg delete "$key1" /f >/dev/null

# --- Start-up failures with the installer's options -----------------------------------
# The second model's install folder with its files and a device INF: a start that gets
# past the start-up would install a device and ask for the connection.
lay_install_folder() {
  rm -rf "$install1"
  mkdir -p "$install1/Network"
  cp "$TANZ_BUILD_DIR/bin/T7310RS6.dll" "$install1/T7315RS6.dll"
  cp "$TANZ_BUILD_DIR/bin/T7310STR.tbl" "$install1/T7315STR.tbl"
  bash "$TANZ_SOURCE_DIR/testbed/install/make-test-inf.sh" "$hwid1" \
    "NORVEL TASCOMI ts7315MF Network Scanner" "$install1/Network/T7315N64.inf"
}
sockets_text=$(grep -o '101 "[^"]*"' "$TANZ_SOURCE_DIR/scanner/tanzzurovo/program/T7310NUT.rc" | cut -d'"' -f2)
while IFS='|' read -r what prepare expected; do
  lay_install_folder
  eval "$prepare"
  rm -f "$work/boxes.log"
  timeout 60 "$run" "$variant" /NoPortSelect TS7315MF
  rc=$?
  unset TANZ_TEST_SOCKETS_FAIL
  check "$what: the message \"$expected\" and exit code 1 (rc $rc, boxes: $(boxes))" \
    '[ $rc -eq 1 ] && [ "$(boxes)" = "0|T7310NUT|$expected" ]'
  check "$what: no ZurOvo key, no address file, no device" \
    '! has_key "$key1" && [ ! -e "$install1/ZurOvo.dat" ] &&
     [ "$("$run" "$devices" count "$hwid1" | tr -d "\r")" = 0 ]'
done <<EOF
resource library missing|rm "\$install1/T7315RS6.dll"|The necessary file could be missing or damaged.
string table missing|rm "\$install1/T7315STR.tbl"|The necessary file could be missing or damaged.
resource library not a program file|echo "not a module" >"\$install1/T7315RS6.dll"|Failed to load resource module.
Windows Sockets refused|export TANZ_TEST_SOCKETS_FAIL=1|$sockets_text
EOF
rm -rf "$install1"

# --- Single instance ---------------------------------------------------------------
cp "$variant" "$work/T7315NUT.exe"
# A second start beside a running one.
TANZ_MSGBOX_LOG="$win_work\\first.log" timeout 120 "$run" "$work/T7315NUT.exe" &
first=$!
timeout 60 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" utility_startup "$title1" shot:first_instance
opened=$?
TANZ_MSGBOX_LOG="$win_work\\second.log" timeout 60 "$run" "$work/T7315NUT.exe"
rc=$?
# shellcheck disable=SC2059
check "a second start shows the second-instance message and ends with 1 (rc $rc, boxes: $(boxes second))" \
  '[ $opened -eq 0 ] && [ $rc -eq 1 ] && [ "$(boxes second)" = "$(printf "$dual_boot" "$title1")" ]'
timeout 60 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" utility_startup "$title1" click:2 closed
driver=$?
wait_for $first
check "the first carried on to its Cancel (driver rc $driver, boxes: $(boxes first))" \
  '[ $driver -eq 0 ] && [ ! -s "$work/first.log" ]'

# Pairs started together: one ends with the message, the other shows its dialog.
refused=0 rounds=20
for round in $(seq $rounds); do
  rm -f "$work/a.log" "$work/b.log"
  TANZ_MSGBOX_LOG="$win_work\\a.log" timeout 120 "$run" "$work/T7315NUT.exe" &
  a=$!
  TANZ_MSGBOX_LOG="$win_work\\b.log" timeout 120 "$run" "$work/T7315NUT.exe" &
  b=$!
  # The refused one ends by itself; the running one waits for its Cancel. Wait for that
  # end as long as the programs may live: cancelling before it (a slow, loaded machine)
  # would let the refused one start afresh once the other is gone.
  for _ in $(seq 1100); do
    kill -0 $a 2>/dev/null && kill -0 $b 2>/dev/null || break
    sleep 0.1
  done
  timeout 60 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" utility_startup "$title1" click:2 closed >/dev/null
  # Both running means both showed a dialog: close the second one too.
  if kill -0 $a 2>/dev/null && kill -0 $b 2>/dev/null; then
    timeout 60 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" utility_startup "$title1" click:2 closed >/dev/null
  fi
  wait_for $a $b
  messages=$(cat "$work/a.log" "$work/b.log" 2>/dev/null | grep -c '^262160|')
  if [ "$messages" -eq 1 ]; then refused=$((refused + 1)); else echo "round $round: $messages messages"; fi
done
check "of $rounds pairs started together exactly one ran each time ($refused rounds right)" \
  '[ $refused -eq $rounds ]'

[ $failures -eq 0 ]
