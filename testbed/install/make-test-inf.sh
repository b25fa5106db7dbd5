#!/usr/bin/env bash
# Writes the test INF of the network scanner device from network_scanner_test.inf.in.
#   make-test-inf.sh HWID DESCRIPTION OUT_PATH [without-id]
# With "without-id" the INF has no model line for the hardware id, so installing it on
# the device installs no driver.
set -eu
if [ $# -lt 3 ] || [ $# -gt 4 ] || { [ $# -eq 4 ] && [ "$4" != without-id ]; }; then
  echo "usage: make-test-inf.sh HWID DESCRIPTION OUT_PATH [without-id]" >&2
  exit 2
fi
hwid=$1 description=$2 out=$3 without=${4:-}
template=$(cd "$(dirname "$0")" && pwd)/network_scanner_test.inf.in
mkdir -p "$(dirname "$out")"
{
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      *@HWID@*) [ -n "$without" ] && continue ;;
    esac
    line=${line//@HWID@/"$hwid"}
    line=${line//@DESCRIPTION@/"$description"}
    printf '%s\r\n' "$line"
  done
} < "$template" > "$out"
