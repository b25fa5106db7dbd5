#!/usr/bin/env bash
# A host that frees the data source without MSG_CLOSEDS, against a simulated network
# device on loopback: with a memory transfer under way (scan thread running, scanner
# held) and with an idle open source, FreeLibrary returns within 2 s, the library stays
# mapped while the source's threads may run, and the process then ends normally (exit
# code 0, within a time limit: a deadlock or a crash fails). The system closes the
# device's handles at the process's end, so the next host opens the device again, also
# while a process the host started lives on (against a device that never drops a silent
# host, so that nothing but the host's end frees it). A closed source still unloads for
# real.
#   unload_without_close_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
address=$(loopback 64.1)
probe=$TANZ_BUILD_DIR/bin/fake-dsm/unload_probe.exe
source_path=$TANZ_SHIM_SOURCE

begin_device_test

# A first open writes the model's default settings (the connection dialog is cancelled);
# then the network connection is stored.
first=$(first_open_cancelled)
printf '%s\n' "$first" | grep -q '^open .*rc=1 cc=5$' || { echo "first open: $first"; exit 1; }
reg_add "$model_key\\TWAIN" DontShowSelConnectDlg REG_DWORD 1
reg_add "$model_key\\TWAIN" ScannerConnectMethod REG_DWORD 1
reg_add "$model_key\\ZurOvo" IPAddress REG_SZ "$address"

# Wine has kept the connection of a host that ended without closing open for good (on a
# loaded machine): the device, as a real one would, ends a session silent for 15 s.
"$sim" --address "$address" --type 241 --ignore-stdin --time-limit 900 --idle-limit 15 --trace "$work/trace" \
  >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 100); do grep -q listening "$work/sim.out" 2>/dev/null && break; sleep 0.05; done
grep -q listening "$work/sim.out" || { echo "device did not start"; cat "$work/sim.err"; exit 1; }
# The child case has a device of its own without the idle limit: only the end of the
# host's connection frees it, while a connection the child inherited would keep it
# taken for the child's 120 s, past the reopen's 60 s.
child_address=$(loopback 64.3) child_pid=
"$sim" --address "$child_address" --type 241 --ignore-stdin --time-limit 900 --trace "$work/child.trace" \
  >"$work/child-sim.out" 2>"$work/child-sim.err" &
child_pid=$!
trap 'kill "$child_pid" 2>/dev/null; wait "$child_pid" 2>/dev/null; clean_up_device_test' EXIT
for _ in $(seq 100); do grep -q listening "$work/child-sim.out" 2>/dev/null && break; sleep 0.05; done
grep -q listening "$work/child-sim.out" || { echo "child case device did not start"; cat "$work/child-sim.err"; exit 1; }

failures=0 passed=0

# probe NAME MODE STILL-MAPPED: the probe ends by itself with exit code 0, FreeLibrary
# took less than 2 s, and the module is (1) or is not (0) still mapped after it.
probe() {
  local name=$1 mode=$2 mapped=$3 out rc line ms
  out=$(WINEDLLOVERRIDES="twain_32=n" timeout 120 "$run" "$probe" "$source_path" "$mode" 2>&1)
  rc=$?
  out=${out//$'\r'/}
  line=$(printf '%s\n' "$out" | grep '^freelibrary ')
  ms=$(sed -n 's/.* ms=\([0-9]*\).*/\1/p' <<<"$line")
  if [ $rc -ne 0 ]; then
    fail "$name" "  exit code $rc ($([ $rc -eq 124 ] && echo 'did not end: timed out' || echo 'did not end normally'))"$'\n'"$out"
  elif [ -z "$ms" ] || [ "$ms" -ge 2000 ]; then
    fail "$name" "  FreeLibrary took too long"$'\n'"$out"
  elif ! printf '%s\n' "$line" | grep -q "still-mapped=$mapped\$"; then
    fail "$name" "  expected still-mapped=$mapped"$'\n'"$out"
  else
    pass "$name: $line"
  fi
}
# reopens NAME: a host opens and closes the source on the device again. The system
# closes the ended host's handles on its own time: run alone the device is free at once,
# but within the whole Wine test set Wine was measured to keep the connection of a host
# that had freed the library without closing for about 20 s after its end, and once for
# good (then the device's idle limit ends it), so the device is asked again for up to
# 60 s before the check fails.
reopens() {
  local out start=$SECONDS
  while :; do
    # An open that finds the device still taken asks again with the connection dialog:
    # cancelled, the next round tries again.
    out=$(host_session_cancelling open close)
    printf '%s\n' "$out" | grep -q '^open .*MSG_OPENDS rc=0$' && { pass "$1 (after $((SECONDS - start)) s)"; return; }
    [ $((SECONDS - start)) -ge 60 ] && { fail "$1" "$out"; return; }
    sleep 1
  done
}

probe "unload during a memory transfer" transfer 1
reopens "the device opens again after that host's end"
probe "unload of an idle open source" open 1
reopens "the device opens again after that host's end"
# The host ends with the source open after starting a process that inherits handles and
# lives on: the device's connection still ends with the host.
reg_add "$model_key\\ZurOvo" IPAddress REG_SZ "$child_address"
WINEDLLOVERRIDES="twain_32=n" timeout 120 "$run" "$probe" "$source_path" child >"$work/child.out" 2>&1
grep -q '^child started=1' "$work/child.out" || fail "a child of the host" "$(cat "$work/child.out")"
reopens "the device opens again while a child of the host that ended lives on"
reg_add "$model_key\\ZurOvo" IPAddress REG_SZ "$address"
probe "unload of a closed source" closed 0
reopens "the device opens again after a clean unload"

echo "$passed passed, $failures failed"
if [ $failures -ne 0 ]; then
  echo "== device"; cat "$work/sim.err"; tail -20 "$work/trace"
  echo "== message boxes"; cat "$work/boxes.log" 2>/dev/null
fi
[ $failures -eq 0 ]
