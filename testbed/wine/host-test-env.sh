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
# Every Wine program, the registry tool included, uses the session's display.
if [ -z "${DISPLAY:-}" ] && [ -f "$session/display" ]; then DISPLAY=$(cat "$session/display"); export DISPLAY; fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="sane.ds=n;gphoto2.ds=d"
export TANZ_SHIM_SOURCE='C:\tanz-test\ts7310mf\T7310TDS.ds'
host=$TANZ_BUILD_DIR/bin/tanzhost.exe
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

# reg_add KEY NAME TYPE DATA: writes a registry value in the prefix, or ends the script.
reg_add() { /usr/lib/wine/wine64 reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1 || { echo "reg add $2 failed"; exit 1; }; }
# host_session STEP...: the test host runs the steps on the first model's test build.
host_session() { timeout 300 "$run" "$host" session "$source_name" "$@" 2>&1; }
