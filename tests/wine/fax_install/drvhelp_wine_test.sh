#!/usr/bin/env bash
# The fax printer installation helper's exports, called by the installer stand-in in the
# session's prefix, against the installation library stand-in and the helper program
# stand-in in a source folder under C:\. What the library got is read back from its log
# (setup_calls.py), what ran from the helper program's log, the debugger line from Wine's
# debugstr channel, the configuration manager's calls from the test build's recorder.
#   drvhelp_wine_test.sh install|unsafe|uninstall   (the group of cases to run; needs
#   TANZ_BUILD_DIR, TANZ_SOURCE_DIR and the session's WINEPREFIX)
set -u
group=$1
in_group() { [ "$group" = "$1" ]; }
run=$TANZ_SOURCE_DIR/testbed/wine/wine-run.sh
session=${TANZ_WINE_SESSION:-}
if [ -n "$session" ] && [ -f "$session/skip" ]; then echo "SKIPPED: $(cat "$session/skip")"; exit 77; fi
export WINEPREFIX=${WINEPREFIX:-$session/prefix}

bin=$TANZ_BUILD_DIR/bin
here=$(cd "$(dirname "$0")" && pwd)
win() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
helper_dll=$(win "$bin/testvariant/drvhelp.dll")
drive_c=$WINEPREFIX/drive_c
# The folder Windows reports for the host's architecture (the i686 module sees "(x86)").
program_files_unix="$drive_c/${TANZ_PROGRAM_FILES_DIR:-Program Files}"
program_files_win="C:\\${TANZ_PROGRAM_FILES_DIR:-Program Files}"
fax_folder_unix="$program_files_unix/NORVEL TASCOMI/tessaline 7310MF/Fax"
fax_folder_win="$program_files_win\\NORVEL TASCOMI\\tessaline 7310MF\\Fax"

work=$(mktemp -d)
export TANZ_SPOOLWRIGHT_LOG=$(win "$work/calls.bin")
export TANZ_SPOOLWRIGHT_CONTROL=$(win "$work/control.txt")
export TANZ_HELPER_PROGRAM_LOG=$(win "$work/helper.log")
export TANZ_TEST_CM_LOG=$(win "$work/cm.log")
# The session's prefix also holds the set-up utility below "NORVEL TASCOMI": only the
# fax folder is ours, and its parents only while they are empty.
remove_fax_folder() {
  rm -rf "$fax_folder_unix"
  rmdir "$program_files_unix/NORVEL TASCOMI/tessaline 7310MF" "$program_files_unix/NORVEL TASCOMI" 2>/dev/null
  return 0
}
cleanup() {
  rm -rf "$work" "$drive_c/pkg" "$drive_c/pkg dir" "$drive_c/pkg.exe" "$drive_c/cwd" "$drive_c/out.txt"
  remove_fax_folder
  rm -f "$drive_c/spoolwright.dll" "$drive_c/spoolwright.ini" "$drive_c/drvhelp.exe" "$drive_c/a.tmp"
}
trap cleanup EXIT

passed=0 failures=0
# check NAME CONDITION-TEXT ACTUAL EXPECTED
check() {
  if [ "$3" = "$4" ]; then passed=$((passed + 1)); else
    printf 'FAIL %s: %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$4" "$3"; failures=$((failures + 1)); fi
}

# The source folder: library (variant), its INI, the helper program, two files and a
# subfolder with a file.
ini_section() {
  printf '[PRINTER_NORVEL TASCOMI ts7310MF (FAX)]\r\n'
  printf 'PrintName=NORVEL TASCOMI ts7310MF (FAX)\r\nIDS_USBString=USB001\r\nIDS_DriverName=fax driver\r\n'
  printf 'StatusMonitorFile=fax status monitor.exe\r\n'
  printf 'TmpDepFiles=%s\r\n' "${1:-a.tmp,,b.tmp}"
}
make_source() {  # DIR [library variant|none] [TmpDepFiles]
  local dir=$1 variant=${2:-full}
  rm -rf "$dir"; mkdir -p "$dir/sub"
  [ "$variant" != none ] && cp "$bin/faxstandins/$variant/spoolwright.dll" "$dir/"
  cp "$bin/faxstandins/drvhelp.exe" "$dir/"
  ini_section "${3:-}" >"$dir/spoolwright.ini"
  echo one >"$dir/a.txt"; echo two >"$dir/b.dat"; echo inner >"$dir/sub/inner.txt"
}
reset_logs() { rm -f "$work"/calls.bin "$work"/helper.log "$work"/cm.log "$work"/control.txt "$work"/err.txt; }

# host install|uninstall TEXT: prints the host's result line; stderr (debugstr) to err.txt.
host() {
  (cd "${host_cwd:-$work}" && WINEDEBUG=-all,+debugstr timeout 60 "$run" "$bin/drvhelp_host.exe" "$helper_dll" "$1" "$2" \
     2>"$work/err.txt") | tr -d '\r'
}
calls() { python3 "$here/setup_calls.py" "$work/calls.bin"; }
call_names() { calls | cut -d'|' -f1 | tr '\n' ' '; }
helper_lines() { [ -f "$work/helper.log" ] && tr -d '\r' <"$work/helper.log" || true; }
debug_lines() { grep -c 'drvhelp.exe' "$work/err.txt" || true; }
cm_calls() { [ -f "$work/cm.log" ] && tr -d '\r' <"$work/cm.log" | tr '\n' ' ' || true; }

if in_group install; then
# --- USB without wait, the library installs -------------------------------------
make_source "$drive_c/pkg"; reset_logs
# A name that fits the source folder but not the program folder: skipped, never cut.
echo long >"$drive_c/pkg/$(printf 'L%.0s' $(seq 220)).txt"
out=$(host install 'xxxxxC:\pkg\/USB/OFF')
check usb_install "result" "$out" "result 0"
check usb_install "library calls" "$(call_names)" "InstallPrinter "
check usb_install "record" "$(calls)" \
  "InstallPrinter|$fax_folder_win|Windows x64|NORVEL TASCOMI ts7310MF (FAX)|USB001|RAW|a.tmp,,b.tmp||fax status monitor.exe|0|0"
check usb_install "files copied" "$(ls "$fax_folder_unix" | tr '\n' ' ')" "a.txt b.dat drvhelp.exe spoolwright.dll spoolwright.ini "
check usb_install "helper program" "$(helper_lines)" 'C:\pkg\drvhelp.exe|"C:\pkg\drvhelp.exe" USB001'
check usb_install "one debugger line" "$(debug_lines)" "1"
check usb_install "locate failed: no re-enumeration" "$(cm_calls)" "locate "

reset_logs
out=$(TANZ_TEST_CM_LOCATE=ok host install 'xxxxxC:\pkg\/USB/OFF')
check usb_reenumerates "result" "$out" "result 0"
check usb_reenumerates "re-enumeration from the located node" "$(cm_calls)" "locate reenumerate 81 "

# --- memory runs out inside the export: its failure answer, nothing thrown out ---
reset_logs
out=$(TANZ_TEST_FAIL_ALLOCATION=1 host install 'xxxxxC:\pkg\/USB/OFF')
check install_out_of_memory "result" "$out" "result -1"
check install_out_of_memory "nothing installed" "$(call_names)" ""
# Failing from later allocations on (a whole install makes fewer than 100): every call
# answers, -1 while an allocation of the install fails, 0 once none does.
answers=""
for n in 2 3 5 8 13 21 34 55 89 100000; do
  reset_logs
  answers="$answers$(TANZ_TEST_FAIL_ALLOCATION=$n TANZ_TEST_HELPER_WAIT_MS=10 host install 'xxxxxC:\pkg\/USB/OFF' | tr -d '\n')|"
done
check install_out_of_memory "answers from later failures" \
  "$(printf '%s' "$answers" | tr '|' '\n' | uniq | tr '\n' '|')" "result -1|result 0|"

# --- the install fails: the helper program still runs --------------------------
reset_logs; echo "InstallPrinter=0" >"$work/control.txt"
out=$(host install 'xxxxxC:\pkg\/USB/OFF')
check install_zero "result" "$out" "result -1"
check install_zero "helper program" "$(helper_lines)" 'C:\pkg\drvhelp.exe|"C:\pkg\drvhelp.exe" USB001'
check install_zero "no re-enumeration" "$(cm_calls)" ""

for variant in none without_install; do
  make_source "$drive_c/pkg" "$variant"; reset_logs
  out=$(host install 'xxxxxC:\pkg\/USB/OFF')
  check "library_$variant" "result" "$out" "result -1"
  check "library_$variant" "no library call" "$(call_names)" ""
done

# (Asking and the network show dialogs: drvhelp_dialogs_wine_test.cpp drives them.)
make_source "$drive_c/pkg"

# --- a status monitor name longer than its field: cut at 95 characters -----------
long_monitor=$(printf 'm%.0s' $(seq 120))
{ ini_section; printf 'StatusMonitorFile=%s\r\n' "$long_monitor"; } | sed '/^StatusMonitorFile=fax/d' >"$drive_c/pkg/spoolwright.ini"
reset_logs
out=$(host install 'xxxxxC:\pkg/USB/OFF')
check long_status_monitor "field cut, NUL inside" "$(calls | cut -d'|' -f9)" "${long_monitor:0:95}"
make_source "$drive_c/pkg"

# --- no INI file: defaults only -------------------------------------------------
rm -f "$drive_c/pkg/spoolwright.ini"; reset_logs
out=$(host install 'xxxxxC:\pkg/USB/OFF')
check no_ini "record" "$(calls)" "InstallPrinter|$fax_folder_win|Windows x64|||RAW||||0|0"
check no_ini "helper program with an empty USB string" "$(helper_lines)" 'C:\pkg\drvhelp.exe|"C:\pkg\drvhelp.exe" '

# --- a folder with a space beside a program of the folder's first word ----------
rm -rf "$drive_c/pkg"; make_source "$drive_c/pkg dir"; cp "$bin/faxstandins/drvhelp.exe" "$drive_c/pkg.exe"; reset_logs
out=$(host install 'xxxxxC:\pkg dir\/USB/OFF')
check space_folder "result" "$out" "result 0"
check space_folder "only the package's helper ran" "$(helper_lines)" 'C:\pkg dir\drvhelp.exe|"C:\pkg dir\drvhelp.exe" USB001'
rm -rf "$drive_c/pkg dir" "$drive_c/pkg.exe"

fi

if in_group unsafe; then
# --- unsafe folders: nothing loaded, copied, started or deleted -----------------
# A complete package with a listed temporary file in the drive's root and in the
# current folder: an empty or relative folder would reach either.
mkdir -p "$drive_c/cwd"
for dir in "$drive_c" "$drive_c/cwd"; do
  cp "$bin/faxstandins/full/spoolwright.dll" "$bin/faxstandins/drvhelp.exe" "$dir/"
  ini_section "a.tmp" >"$dir/spoolwright.ini"; echo canary >"$dir/a.tmp"
done
remove_fax_folder
long=$(printf 'C:\\%0240d' 0)
for row in "install|xxxxx/USB/OFF" "install|xxxx/USB/OFF" "install|xxxxx./USB/OFF" "install|xxxxx\\/USB/OFF" \
           "install|xxxxxC:/USB/OFF" "install|xxxxxC:\\/USB/OFF" "install|-null" "install|xxxxx$long/USB/OFF" \
           "uninstall|" "uninstall|." "uninstall|\\" "uninstall|C:\\" "uninstall|-null"; do
  reset_logs
  out=$(host_cwd="$drive_c/cwd" host "${row%%|*}" "${row#*|}")
  expected="result -1"; [ "${row%%|*}" = uninstall ] && expected="result 0"
  check "unsafe $row" "result" "$out" "$expected"
  check "unsafe $row" "nothing loaded or started" "$(call_names)$(helper_lines)" ""
  check "unsafe $row" "canaries" "$(cat "$drive_c/a.tmp" "$drive_c/cwd/a.tmp" 2>&1 | tr '\n' ' ')" "canary canary "
  check "unsafe $row" "no program folder" "$(ls -d "$fax_folder_unix" 2>/dev/null)" ""
done
rm -rf "$drive_c/cwd"; rm -f "$drive_c/spoolwright.dll" "$drive_c/spoolwright.ini" "$drive_c/drvhelp.exe" "$drive_c/a.tmp"

fi

if in_group uninstall; then
# --- a file where a folder level belongs: bounded retries, the library still called
# (the innermost level: the outer ones hold the set-up utility of the session)
make_source "$drive_c/pkg"; reset_logs
remove_fax_folder; mkdir -p "$(dirname "$fax_folder_unix")"
echo "in the way" >"$fax_folder_unix"
out=$(TANZ_TEST_FOLDER_ATTEMPTS=3 TANZ_TEST_FOLDER_RETRY_MS=10 host install 'xxxxxC:\pkg/USB/OFF')
check folder_blocked "result" "$out" "result 0"
check folder_blocked "library still called" "$(call_names)" "InstallPrinter "
check folder_blocked "the file is left alone" "$(cat "$fax_folder_unix")" "in the way"
rm -f "$fax_folder_unix"; remove_fax_folder

# --- 32-bit Windows: the x86 environment, no helper program --------------------
reset_logs
out=$(TANZ_TEST_NATIVE_ARCH=0 host install 'xxxxxC:\pkg/USB/OFF')
check x86 "result" "$out" "result 0"
check x86 "environment" "$(calls | cut -d'|' -f3)" "Windows NT x86"
check x86 "no helper program, no debugger line" "$(helper_lines)$(debug_lines)" "0"

# --- uninstall: the listed temporary files, plain names only --------------------
prepare_uninstall() {
  make_source "$drive_c/pkg" "${1:-full}" 'a.tmp,,b.tmp,..\out.txt,sub\c.tmp'
  for f in a.tmp b.tmp sub/c.tmp; do echo temp >"$drive_c/pkg/$f"; done
  echo outside >"$drive_c/out.txt"
  reset_logs
}
prepare_uninstall
out=$(host uninstall 'C:\pkg\')
check uninstall "result" "$out" "result 0"
check uninstall "library calls" "$(call_names)" "CheckPrinterInstalled UninstallPrinter "
check uninstall "record" "$(calls | head -1)" \
  "CheckPrinterInstalled|$fax_folder_win|Windows x64|NORVEL TASCOMI ts7310MF (FAX)|USB001|RAW|a.tmp,,b.tmp,..\\out.txt,sub\\c.tmp||fax status monitor.exe|0|0"
check uninstall "files left" "$(cd "$drive_c" && ls pkg/a.tmp pkg/b.tmp pkg/sub/c.tmp out.txt 2>/dev/null | tr '\n' ' ')" "out.txt pkg/sub/c.tmp "

prepare_uninstall; echo "CheckPrinterInstalled=0" >"$work/control.txt"
out=$(host uninstall 'C:\pkg')
check uninstall_not_installed "library calls" "$(call_names)" "CheckPrinterInstalled "
check uninstall_not_installed "temporary files still go" "$(ls "$drive_c/pkg/a.tmp" 2>/dev/null)" ""

prepare_uninstall
out=$(TANZ_TEST_FAIL_ALLOCATION=1 host uninstall 'C:\pkg')
check uninstall_out_of_memory "result" "$out" "result 0"
check uninstall_out_of_memory "nothing removed" "$(call_names)" ""

prepare_uninstall without_check
out=$(host uninstall 'C:\pkg')
check uninstall_without_check "result" "$out" "result 0"
check uninstall_without_check "no uninstall" "$(call_names)" ""

fi

echo "$passed checks passed, $failures failed"
[ "$failures" -eq 0 ]
