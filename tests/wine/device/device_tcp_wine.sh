#!/usr/bin/env bash
# Starts simulated network devices on loopback addresses, runs the network tests of the
# device path under Wine against them, and stops the devices again.
#   device_tcp_wine.sh DEVICESIM TEST_PROGRAM
set -u
sim=$1 program=$2
root=$(cd "$(dirname "$0")/../../.." && pwd)
run=$root/testbed/wine/wine-run.sh
if [ -n "${TANZ_WINE_SESSION:-}" ] && [ -f "$TANZ_WINE_SESSION/skip" ]; then
  echo "SKIPPED: $(cat "$TANZ_WINE_SESSION/skip")"
  exit 77
fi
work=$(mktemp -d)
pids=()
# The tree's own range of the loopback network (as in testbed/wine/host-test-env.sh).
loopback() { echo "127.${TANZ_LOOPBACK_OCTET:-0}.$1"; }

stop_devices() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap stop_devices EXIT

start_device() {
  local address=$1
  shift
  "$sim" --address "$address" --type 241 --ignore-stdin --time-limit 600 --split-pause 300 "$@" \
    >"$work/$address.out" 2>"$work/$address.err" &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q listening "$work/$address.out" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "device on $address did not start:" >&2
  cat "$work/$address.err" >&2
  exit 1
}

start_device $(loopback 41.1)
start_device $(loopback 41.2) --fault 'greeting@1+=split:1'
start_device $(loopback 41.3) --fault 'greeting@1+=silence'
start_device $(loopback 41.4) --fault 'greeting@1+=busy'
start_device $(loopback 41.5) --fault 'hello@1+=garbage'
start_device $(loopback 41.6) --fault 'readblock@2+=disconnect:1000'
start_device $(loopback 41.7)

"$run" "$program"
result=$?
if [ $result -ne 0 ]; then
  for f in "$work"/*.err; do echo "== $f"; cat "$f"; done >&2
fi
exit $result
