#!/usr/bin/env bash
# The set-up utility's test build started as a whole program, without options, as the
# data source starts it: the model comes from its own file name, so a name of another
# model (whose resource library the system directory lacks) or of none ends it after
# the missing-file message, with the program's name as caption and nothing recorded;
# under the first model's name it opens the IP address dialog with the window title,
# and Cancel there records IPDlgRet = 2 for the data source.
set -u
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
variant=$TANZ_BUILD_DIR/bin/testvariant/T7310NUT.exe
work=$(mktemp -d)
win_work="Z:${work//\//\\}"
export TANZ_MSGBOX_LOG="$win_work\\boxes.log"
unset TANZ_TEST_SNMP_DEST  # the test build then searches nothing
key="$model_key\\ZurOvo"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
failures=0
check() {
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}
reg() { /usr/lib/wine/wine64 reg "$@" 2>/dev/null | tr -d '\r'; }
missing="0|%s|The necessary file could be missing or damaged."

# Another model's name and no model's name: the files are missing.
for name in T7315NUT SETUP; do
  cp "$variant" "$work/$name.exe"
  rm -f "$work/boxes.log"
  timeout 60 "$run" "$work/$name.exe"
  rc=$?
  box=$(tr -d '\r' <"$work/boxes.log" 2>/dev/null)
  # shellcheck disable=SC2059
  check "$name.exe ends after the missing-file message (rc $rc, boxes: ${box:-none})" \
    '[ $rc -eq 0 ] && [ "$box" = "$(printf "$missing" "$name")" ]'
done

# The first model's name: the IP address dialog, cancelled from another process.
reg add "$key" /v IPDlgRet /t REG_DWORD /d 0 /f >/dev/null
rm -f "$work/boxes.log"
cp "$variant" "$work/T7310NUT.exe"
"$run" "$work/T7310NUT.exe" &
utility=$!
shots="$TANZ_BUILD_DIR/screenshots"
export TANZ_SCREENSHOT_DIR="Z:${shots//\//\\}"
timeout 120 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" utility_startup \
  "NORVEL TASCOMI tessaline 7310MF Network Setup" shot:started_without_options click:2 closed
driver=$?
timeout 60 bash -c "wait $utility"
check "the dialog opened with the window title and closed on Cancel (driver rc $driver)" '[ $driver -eq 0 ]'
answer=$(reg query "$key" /v IPDlgRet | grep -o '0x[0-9a-f]*')
check "Cancel recorded IPDlgRet = 2 (got ${answer:-none})" '[ "$answer" = "0x2" ]'
check "no box was shown (boxes: $(cat "$work/boxes.log" 2>/dev/null))" '[ ! -s "$work/boxes.log" ]'

[ $failures -eq 0 ]
