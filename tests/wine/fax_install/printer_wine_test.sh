#!/usr/bin/env bash
# The fax helper against a real Wine printer: the installation library stand-in in its
# printer mode makes the printer named by the INI's PrintName with Wine's PostScript
# driver. drvhelpMain with /USB/OFF must leave it listed on FILE:, DrvUnInstMain must
# remove it (opening it then fails with 1801). Changes the prefix's printers: run alone.
#   printer_wine_test.sh   (TANZ_BUILD_DIR, TANZ_SOURCE_DIR, the session's WINEPREFIX)
set -u
run=$TANZ_SOURCE_DIR/testbed/wine/wine-run.sh
session=${TANZ_WINE_SESSION:-}
if [ -n "$session" ] && [ -f "$session/skip" ]; then echo "SKIPPED: $(cat "$session/skip")"; exit 77; fi
export WINEPREFIX=${WINEPREFIX:-$session/prefix}

bin=$TANZ_BUILD_DIR/bin
win() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
helper_dll=$(win "$bin/testvariant/drvhelp.dll")
drive_c=$WINEPREFIX/drive_c
printer="NORVEL TASCOMI ts7310MF (FAX)"
driver="NORVEL TASCOMI ts7310MF FAX test driver"

work=$(mktemp -d)
export TANZ_SPOOLWRIGHT_LOG=$(win "$work/calls.bin")
export TANZ_SPOOLWRIGHT_CONTROL=$(win "$work/control.txt")
export TANZ_HELPER_PROGRAM_LOG=$(win "$work/helper.log")
export TANZ_TEST_CM_LOG=$(win "$work/cm.log")
export TANZ_TEST_HELPER_WAIT_MS=0
probe() { timeout 60 "$run" "$bin/printer_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
host() { timeout 60 "$run" "$bin/drvhelp_host.exe" "$helper_dll" "$1" "$2" 2>/dev/null | tr -d '\r'; }
cleanup() {
  probe remove "$printer" "$driver" >/dev/null
  rm -rf "$work" "$drive_c/pkg"
  # Only the fax folder is ours: the session's set-up utility lives below the same parents.
  local programs
  for programs in "$drive_c/Program Files" "$drive_c/Program Files (x86)"; do
    rm -rf "$programs/NORVEL TASCOMI/tessaline 7310MF/Fax"
    rmdir "$programs/NORVEL TASCOMI/tessaline 7310MF" "$programs/NORVEL TASCOMI" 2>/dev/null
  done
}
trap cleanup EXIT

passed=0 failures=0
check() {  # NAME ACTUAL EXPECTED
  if [ "$2" = "$3" ]; then passed=$((passed + 1)); else
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$3" "$2"; failures=$((failures + 1)); fi
}

mkdir -p "$drive_c/pkg"
cp "$bin/faxstandins/full/spoolwright.dll" "$bin/faxstandins/drvhelp.exe" "$bin/faxstandins/faxtest.ppd" "$drive_c/pkg/"
printf '[PRINTER_%s]\r\nPrintName=%s\r\nIDS_DriverName=%s\r\nDataFile=faxtest.ppd\r\nIDS_USBString=USB001\r\n' \
  "$printer" "$printer" "$driver" >"$drive_c/pkg/spoolwright.ini"
echo "Printer=1" >"$work/control.txt"

check "no such printer before" "$(probe list | grep -F "$printer|")" ""
check "install result" "$(host install 'xxxxxC:\pkg\/USB/OFF')" "result 0"
check "listed on FILE:" "$(probe list | grep -F "$printer|")" "$printer|FILE:"
check "opens with full access" "$(probe open "$printer")" "open ok"
check "uninstall result" "$(host uninstall 'C:\pkg')" "result 0"
check "gone" "$(probe list | grep -F "$printer|")" ""
check "opening it fails with 1801" "$(probe open "$printer")" "open error 1801"

echo "$passed checks passed, $failures failed"
[ "$failures" -eq 0 ]
