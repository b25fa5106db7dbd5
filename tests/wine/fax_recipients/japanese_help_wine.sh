#!/usr/bin/env bash
# The sheet's context help on a Japanese Windows 6.0: runs the sheet test program's
# Japanese case under LANG=ja_JP.UTF-8 (ANSI code page 932) with Wine reporting version
# 6.0 ("vista") to that program.
set -u
session=${TANZ_WINE_SESSION:-}
if [ -n "$session" ] && [ -f "$session/skip" ]; then echo "SKIPPED: $(cat "$session/skip")"; exit 77; fi
export WINEPREFIX=${WINEPREFIX:-$session/prefix}
run=$TANZ_SOURCE_DIR/testbed/wine/wine-run.sh
exe=$TANZ_BUILD_DIR/bin/fax_recipients_sheet_wine_tests.exe
key='HKCU\Software\Wine\AppDefaults\fax_recipients_sheet_wine_tests.exe'
/usr/lib/wine/wine64 reg add "$key" /v Version /t REG_SZ /d vista /f >/dev/null 2>&1 || { echo "reg add failed"; exit 1; }
trap '/usr/lib/wine/wine64 reg delete "$key" /f >/dev/null 2>&1' EXIT
out=$(LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$run" "$exe" \
  --gtest_filter=SheetTest.JapaneseWindowsSixHandsTheHelpControlTheWholeTable 2>&1)
rc=$?
printf '%s\n' "$out"
# A skip here means the locale did not give code page 932: that is a failure.
if printf '%s\n' "$out" | grep -q '\[  SKIPPED \]'; then echo "FAIL: not run under code page 932"; exit 1; fi
exit $rc
