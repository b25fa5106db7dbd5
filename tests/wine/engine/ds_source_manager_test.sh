#!/usr/bin/env bash
# Wine's own source manager lists the installed data source (through the forwarding
# sane.ds) with the identity of the model its folder names, for each model.
set -u
run=$TANZ_SOURCE_DIR/testbed/wine/wine-run.sh
host=$TANZ_BUILD_DIR/bin/tanzhost.exe
export WINEDLLOVERRIDES="sane.ds=n;gphoto2.ds=d"
failures=0

expect_listing() {
  local folder=$1 expected=$2 out rc
  out=$(TANZ_SHIM_SOURCE="C:\\windows\\twain_32\\NORVEL TASCOMI\\$folder\\T7310TDS.ds" timeout 120 "$run" "$host" list 2>&1)
  rc=$?
  [ $rc -eq 77 ] && { echo "$out"; exit 77; }
  if [ $rc -ne 0 ] || [ "$out" != "$expected" ]; then
    printf 'FAIL %s (exit %s)\n  expected: %s\n  got:      %s\n' "$folder" "$rc" "$expected" "$out"
    failures=$((failures + 1))
  else
    echo "ok   $folder"
  fi
}

tail='Version=1.0 Info="1.00" Protocol=1.9 SupportedGroups=3 Language=13 Country=1'
expect_listing ts7310mf "source 0 Id=0 Manufacturer=\"NORVEL TASCOMI\" ProductFamily=\"tessaline\" ProductName=\"NORVEL TASCOMI ts7310MF TWAIN\" $tail"
expect_listing ts7315mf "source 0 Id=0 Manufacturer=\"NORVEL TASCOMI\" ProductFamily=\"tessaline\" ProductName=\"NORVEL TASCOMI ts7315MF TWAIN\" $tail"
expect_listing cv_x30 "source 0 Id=0 Manufacturer=\"NORVEL TASCOMI\" ProductFamily=\"corvan\" ProductName=\"NORVEL TASCOMI corvan X30 TWAIN\" $tail"

# Without a stored connection the open asks with the connection dialog; cancelled by
# the UI driver, the manager must see a failure, never a success.
timeout 120 "$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" ds_source_manager "NORVEL TASCOMI ts7310MF TWAIN" click:2 closed \
  >/dev/null 2>&1 &
driver=$!
out=$(TANZ_SHIM_SOURCE="C:\\windows\\twain_32\\NORVEL TASCOMI\\ts7310mf\\T7310TDS.ds" timeout 120 "$run" "$host" open "NORVEL TASCOMI ts7310MF TWAIN" 2>&1)
wait "$driver"
if printf '%s\n' "$out" | grep -q 'MSG_OPENDS rc=1 cc=5'; then
  echo "ok   open answers an operation error"
else
  printf 'FAIL open\n%s\n' "$out"
  failures=$((failures + 1))
fi

echo "$((4 - failures)) passed, $failures failed"
[ $failures -eq 0 ]
