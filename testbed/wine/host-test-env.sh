# Sourced by the test scripts that drive the first model's test build through Wine's
# source manager: leaves with 77 when the session cannot run Windows programs, and sets
# the prefix, display, DLL overrides and the names the scripts share.
run=$TANZ_SOURCE_DIR/testbed/wine/wine-run.sh
session=${TANZ_WINE_SESSION:-}
if [ -n "$session" ] && [ -f "$session/skip" ]; then
  echo "SKIPPED: $(cat "$session/skip")"
  exit 77
fi
export WINEPREFIX=${WINEPREFIX:-$session/prefix}
# Every Wine program, the registry tool included, uses the session's display (also where
# the caller has a display of its own: the session's server and desktop live on this one).
if [ -f "$session/display" ]; then DISPLAY=$(cat "$session/display"); export DISPLAY; fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="sane.ds=n;gphoto2.ds=d"
export TANZ_SHIM_SOURCE='C:\tanz-test\ts7310mf\T7310TDS.ds'
host=$TANZ_BUILD_DIR/bin/tanzhost.exe
# loopback N.M: the address 127.T.N.M in this tree's range of the loopback network (T is
# TANZ_LOOPBACK_OCTET, one per tree), so that the devices of two trees' tests never want
# the same address (a device's port is fixed).
loopback() { echo "127.${TANZ_LOOPBACK_OCTET:-0}.$1"; }
# The prefix's system and Program Files folders as the data source of this tree sees them
# (its resource library and string table lie in the first; it starts the set-up utility
# from the second): syswow64 and Program Files (x86) for a 32-bit source in the 64-bit prefix.
case "$("$TANZ_SOURCE_DIR/testbed/wine/pe-loader.sh" "$TANZ_BUILD_DIR/bin/T7310TDS.ds")" in
  */wine64) source_system_dir=$WINEPREFIX/drive_c/windows/system32
            source_programs_dir="$WINEPREFIX/drive_c/Program Files" ;;
  *) source_system_dir=$WINEPREFIX/drive_c/windows/syswow64
     source_programs_dir="$WINEPREFIX/drive_c/Program Files (x86)" ;;
esac
source_name="NORVEL TASCOMI ts7310MF TWAIN"
model_key='HKCU\Software\NORVEL TASCOMI\NORVEL TASCOMI tessaline 7310MF Scanner'

# expect NAME OUTPUT PATTERN...: each extended regular expression must match a line of
# OUTPUT; prints "ok" or "FAIL" with what is missing and counts into passed and failures.
passed=0 failures=0
expect() {
  local name=$1 out=$2 missing= pattern
  shift 2
  for pattern in "$@"; do
    printf '%s\n' "$out" | grep -Eq -- "$pattern" || missing+="  missing: $pattern"$'\n'
  done
  if [ -n "$missing" ]; then
    printf 'FAIL %s\n%s  output:\n%s\n' "$name" "$missing" "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
    passed=$((passed + 1))
  fi
}

# pass NAME / fail NAME DETAILS: a check the script made itself, counted as expect does.
pass() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { printf 'FAIL %s\n%s\n' "$1" "$2"; failures=$((failures + 1)); }
# make_work: the script's temporary folder (work, and win_work as Windows programs name
# it), where the test build logs its message boxes.
make_work() {
  work=$(mktemp -d)
  win_work="Z:${work//\//\\}"
  export TANZ_MSGBOX_LOG="$win_work\\boxes.log"
}
# save_pictures_in_build: the pictures the test's Windows programs take go to the build's
# screenshot folder (shots), where the script may also look for them.
save_pictures_in_build() {
  shots=$TANZ_BUILD_DIR/screenshots
  export TANZ_SCREENSHOT_DIR="Z:${shots//\//\\}"
}
# reg_add KEY NAME TYPE DATA: writes a registry value in the prefix, or ends the script.
reg_add() {
  local out
  out=$(/usr/lib/wine/wine64 reg add "$1" /v "$2" /t "$3" /d "$4" /f 2>&1) ||
    { echo "reg add $2 failed (exit $?): $out"; exit 1; }
}
# host_session STEP...: the test host runs the steps on the first model's test build.
host_session() { timeout 300 "$run" "$host" session "$source_name" "$@" 2>&1; }

# The scripts that scan from a simulated network device set sim (the simulator program),
# work (their temporary folder) and sim_pid, and stop the device themselves.
# start_network_device NAME ADDRESS [OPTION...]: the device on ADDRESS, tracing to
# $work/NAME.trace, and the source pointed at it; ends the script when it does not start.
start_network_device() {
  local name=$1 address=$2
  shift 2
  "$sim" --address "$address" --type 241 --ignore-stdin --time-limit 900 --trace "$work/$name.trace" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" &
  sim_pid=$!
  for _ in $(seq 100); do grep -q listening "$work/$name.out" 2>/dev/null && break; sleep 0.05; done
  grep -q listening "$work/$name.out" || { echo "device $name did not start"; cat "$work/$name.err"; exit 1; }
  reg_add "$model_key\\ZurOvo" IPAddress REG_SZ "$address"
}

# stop_device: the device started last stopped, before the next one starts.
stop_device() {
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  sim_pid=
}

# clean_up_device_test: the end of such a script (its EXIT trap, or called from the
# script's own): the device stopped, the model's settings and the work folder gone.
clean_up_device_test() {
  stop_device
  /usr/lib/wine/wine64 reg delete "$model_key" /f >/dev/null 2>&1
  rm -rf "$work"
}

# begin_device_test: the work folder made, and the script's end, however it comes, cleans
# up after its device.
begin_device_test() {
  make_work
  sim_pid=
  trap clean_up_device_test EXIT
}

# host_session_cancelling [--once] STEP...: host_session while the UI driver cancels the
# connection dialogs the source shows meanwhile (a first open asks, and so does the
# retry after an open that failed without asking). Prints the host's output. The driver
# is started again while the host runs, since a dialog may take longer to come than one
# driver waits; with --once it stops after the first dialog.
host_session_cancelling() {
  local once=0 out_file host_pid
  [ "${1:-}" = --once ] && { once=1; shift; }
  out_file=$(mktemp)
  host_session "$@" >"$out_file" &
  host_pid=$!
  while kill -0 "$host_pid" 2>/dev/null; do
    timeout 120 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" connection_cancel "$source_name" click:2 closed \
      >/dev/null 2>&1 && [ $once = 1 ] && break
  done
  wait "$host_pid"
  cat "$out_file"
  rm -f "$out_file"
}
# first_open_cancelled: a first open of the model writes its default settings and asks
# for the connection; cancelled, the open fails.
first_open_cancelled() { host_session_cancelling --once open; }

# store_network_connection: a first open writes the model's default settings; then the
# network connection is stored, so that later opens ask nothing.
store_network_connection() {
  local first
  first=$(first_open_cancelled)
  printf '%s\n' "$first" | grep -q '^open .*rc=1 cc=5$' || { echo "first open: $first"; exit 1; }
  reg_add "$model_key\\TWAIN" DontShowSelConnectDlg REG_DWORD 1
  reg_add "$model_key\\TWAIN" ScannerConnectMethod REG_DWORD 1
}
