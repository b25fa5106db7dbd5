#!/usr/bin/env bash
# tanzhost's UI driver thread against the data source's connection dialog, which an open
# shows on the host's thread: the driver waits for it, reads it, takes its picture,
# presses keys and buttons, while the host's own steps go on; its steps are reported in
# order, failed ones with the reason, and "ui-wait" waits until all have run.
#   tanzhost_ui_driver_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
address=$(loopback 63.11)
save_pictures_in_build

begin_device_test

# Nothing stored: the next open asks.
fresh_model() { /usr/lib/wine/wine64 reg delete "$model_key\\TWAIN" /f >/dev/null 2>&1; }
# in_order NAME OUTPUT LINE...: the exact lines appear in OUTPUT in this order.
in_order() {
  local name=$1 output=$2 missing
  shift 2
  missing=$(printf '%s\n' "$output" | awk -v n=$# 'BEGIN { for (i = 1; i <= n; i++) want[i] = ARGV[i]; ARGC = 1; k = 1 }
    k <= n && $0 == want[k] { k++ } END { if (k <= n) print want[k] }' "$@")
  [ -z "$missing" ] && pass "$name" || fail "$name" "  missing or out of order: $missing
$output"
}

start_network_device ui "$address"
rm -rf "$shots/tanzhost"

# 1. The dialog the open shows: found, read, pictured; network chosen and OK pressed by
#    the driver while the host's thread sits in the open.
fresh_model
out=$(host_session ui:dialog:3004 'ui:expect:3004=Network' ui:text:3004 ui:shot:connection ui:click:3004 ui:click:1 \
  ui:closed open ui-wait close)
in_order "driven open: the steps in order" "$out" "ui ok dialog:3004" "ui ok expect:3004=Network" "ui text 3004=Network" \
  "ui ok text:3004" "ui ok shot:connection" "ui ok click:3004" "ui ok click:1" "ui ok closed" "ui-wait done=7 failed=0"
expect "driven open: the open goes on over the network" "$out" '^open .* rc=0( |$)' '^close .* rc=0( |$)' \
  '^ui shot Z:.*\\tanzhost\\connection\.png$'
[ -s "$shots/tanzhost/connection.png" ] && pass "driven open: picture saved" ||
  fail "driven open: picture" "  no $shots/tanzhost/connection.png"

# 2. Escape, posted as a user's key press, cancels the dialog: the open fails as cancelled.
fresh_model
out=$(host_session ui:dialog ui:key:27 ui:closed open ui-wait)
expect "escape: the open is cancelled" "$out" '^open .*MSG_OPENDS rc=1 cc=5$' '^ui-wait done=3 failed=0$'

# 3. A failed step says why, and the driver goes on with the next one.
fresh_model
out=$(host_session ui:dialog 'ui:expect:3004=Nothing' ui:click:2 ui:closed open ui-wait)
in_order "failed step: reported with its reason" "$out" "ui failed expect:3004=Nothing" \
  'ui why control 3004 reads "Network"' "ui ok click:2" "ui ok closed" "ui-wait done=4 failed=1"

# 4. A step before any dialog has nothing to work on; a dialog that never comes is
#    reported once its wait is over, and the session ends.
out=$(host_session ui:click:1 ui:dialog ui-wait:30000)
in_order "no dialog: the steps fail and say why" "$out" "ui failed click:1" 'ui why no dialog yet (step "dialog" first)' \
  "ui failed dialog" "ui why no dialog came" "ui-wait:30000 done=2 failed=2"

# 5. Waiting for a dialog with a given control passes the others by: the connection
#    dialog (closed here by the driver program from outside) is not the one wanted.
fresh_model
"$run" "$TANZ_BUILD_DIR/bin/uidriver.exe" tanzhost_pass_by "$source_name" click:2 closed >"$work/outside.out" 2>&1 &
outside_pid=$!
out=$(host_session ui:dialog:1003 open ui-wait:30000)
wait "$outside_pid" || fail "passed by: the outside driver" "$(cat "$work/outside.out")"
expect "passed by: the connection dialog is not taken" "$out" '^open .*MSG_OPENDS rc=1 cc=5$' \
  '^ui failed dialog:1003$' '^ui-wait:30000 done=1 failed=1$'

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
