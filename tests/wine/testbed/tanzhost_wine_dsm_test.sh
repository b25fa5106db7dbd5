#!/usr/bin/env bash
# tanzhost against Wine's own source manager, with sane.ds forwarding to the fake source.
#
# Wine's manager looks in C:\windows\twain_32 from 32-bit programs and in
# C:\windows\twain_64 from 64-bit ones. Expects the shim of this build as sane.ds there in
# $WINEPREFIX (the test session installs it); with TANZ_TESTBED_INSTALL=1 this script
# copies it there itself. The fake source is used from the build tree. Needs TANZ_BUILD_DIR and TANZ_SOURCE_DIR (set by CTest).
set -u
build=${TANZ_BUILD_DIR:?} source=${TANZ_SOURCE_DIR:?}
prefix=${WINEPREFIX:?}
run=$source/testbed/wine/wine-run.sh
host=$build/bin/tanzhost.exe
if [ -n "${TANZ_WINE_SESSION:-}" ] && [ -f "$TANZ_WINE_SESSION/skip" ]; then
  echo "SKIPPED: $(cat "$TANZ_WINE_SESSION/skip")"
  exit 77
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }

case $("$source/testbed/wine/pe-loader.sh" "$host") in
  */wine64) shim=$prefix/drive_c/windows/twain_64/sane.ds ;;
  *) shim=$prefix/drive_c/windows/twain_32/sane.ds ;;
esac
if [ "${TANZ_TESTBED_INSTALL:-0}" = 1 ]; then
  mkdir -p "$(dirname "$shim")" && cp "$build/bin/sane.ds" "$shim" || exit 1
fi
# A fresh prefix holds a placeholder sane.ds, so only this build's shim will do.
cmp -s "$build/bin/sane.ds" "$shim" ||
  { echo "FAIL: $shim is not this build's shim (TANZ_TESTBED_INSTALL=1 installs it)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/fake-source.log
export WINEDLLOVERRIDES="sane.ds=n;gphoto2.ds=d"
export TANZ_FAKE_SOURCE_LOG
TANZ_FAKE_SOURCE_LOG=$(windows_path "$log")
fake=$(windows_path "$build/bin/testbed_fake_source.ds")

# Runs tanzhost with the given environment assignments and arguments; sets out and code.
host_run() {
  local -a assignments=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do assignments+=("$1"); shift; done
  : >"$log"
  out=$(env "${assignments[@]}" "$run" "$host" "$@" 2>"$work/stderr")
  code=$?
}
expect_code() { [ "$code" = "$1" ] || fail "$2: exit code $code, expected $1; output: $out $(cat "$work/stderr")"; }
expect_output() { [ "$out" = "$1" ] || fail "$2: output was
$out
expected
$1"; }
log_count() { grep -c "^DS_Entry DG=1 DAT=$1 MSG=$2 " "$log"; }

# list: the fake source, numbered from 0, every field as the source gave it.
host_run TANZ_SHIM_SOURCE="$fake" list
expect_code 0 "list"
expect_output 'source 0 Id=0 Manufacturer="Tanz Testbed" ProductFamily="Fake Sources" ProductName="Tanz Fake Source" Version=1.2 Info="fake 1.2" Protocol=1.9 SupportedGroups=3 Language=13 Country=1' "list"
echo "tanzhost list printed: $out"
# Wine asks for the identity until the ProductName repeats.
[ "$(log_count 3 1)" -ge 2 ] || fail "list: the source was asked for its identity $(log_count 3 1) times"

# open: the Id the manager assigns, then a clean close.
host_run TANZ_SHIM_SOURCE="$fake" open "Tanz Fake Source"
expect_code 0 "open"
expect_output 'DG_CONTROL/DAT_PARENT/MSG_OPENDSM rc=0
DG_CONTROL/DAT_IDENTITY/MSG_OPENDS rc=0 Id=1
DG_CONTROL/DAT_IDENTITY/MSG_CLOSEDS rc=0
DG_CONTROL/DAT_PARENT/MSG_CLOSEDSM rc=0' "open"
[ "$(log_count 3 1025)" = 1 ] || fail "open: MSG_OPENDS reached the source $(log_count 3 1025) times"
[ "$(log_count 3 1026)" = 1 ] || fail "open: MSG_CLOSEDS reached the source $(log_count 3 1026) times"

# open refused by the source: the manager's condition code, no close of the source.
host_run TANZ_SHIM_SOURCE="$fake" TANZ_FAKE_SOURCE_RESULT=1 open "Tanz Fake Source"
expect_code 1 "refused open"
expect_output 'DG_CONTROL/DAT_PARENT/MSG_OPENDSM rc=0
DG_CONTROL/DAT_IDENTITY/MSG_OPENDS rc=1 cc=5 Id=1
DG_CONTROL/DAT_PARENT/MSG_CLOSEDSM rc=0' "refused open"
[ "$(log_count 3 1026)" = 0 ] || fail "refused open: MSG_CLOSEDS reached the source"

# open of a name nobody lists: Wine would open its first source instead, so tanzhost
# must not send MSG_OPENDS at all.
host_run TANZ_SHIM_SOURCE="$fake" open "Tanz Fake"
expect_code 4 "unknown name"
expect_output 'DG_CONTROL/DAT_PARENT/MSG_OPENDSM rc=0
no-source ProductName="Tanz Fake"
DG_CONTROL/DAT_PARENT/MSG_CLOSEDSM rc=0' "unknown name"
[ "$(log_count 3 1025)" = 0 ] || fail "unknown name: MSG_OPENDS reached the source"

# The shim cannot load its source: Wine lists nothing and says why.
host_run TANZ_SHIM_SOURCE='C:\no\such\source.ds' list
expect_code 1 "no source"
expect_output 'DG_CONTROL/DAT_IDENTITY/MSG_GETFIRST rc=1 cc=3' "no source"

# A session through the manager's posted messages: enabling the fake sends MSG_XFERREADY,
# or MSG_CLOSEDSREQ when told to; each wait takes only its own message.
host_run TANZ_SHIM_SOURCE="$fake" TANZ_FAKE_SOURCE_ENABLE_SENDS=closereq session "Tanz Fake Source" open enable \
  wait-closereq disable close
expect_code 0 "close request"
printf '%s\n' "$out" | grep -Eq '^wait-closereq message=258 via=MSG_PROCESSEVENT offered=[0-9]+$' ||
  fail "close request: not seen; output: $out"
host_run TANZ_SHIM_SOURCE="$fake" session "Tanz Fake Source" open enable wait-closereq:1000 wait-xferready disable close
expect_code 0 "transfer ready"
printf '%s\n' "$out" | grep -Eq '^wait-closereq:1000 timeout offered=[0-9]+$' ||
  fail "transfer ready: taken as a close request; output: $out"
printf '%s\n' "$out" | grep -Eq '^wait-xferready message=257 via=MSG_PROCESSEVENT offered=[0-9]+$' ||
  fail "transfer ready: not seen after the close request's wait; output: $out"

# Command line errors.
for args in "" "bogus" "open" "list extra"; do
  # shellcheck disable=SC2086
  host_run TANZ_SHIM_SOURCE="$fake" $args
  expect_code 2 "arguments '$args'"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
