#!/usr/bin/env bash
# A host that sets its C library to the user's German conventions (setlocale(LC_ALL, "")
# under LANG=de_DE.UTF-8) before it opens the source: the scan dialog is scaled by the
# string table's ratio as under the C locale ("1.5" must not read as 1), and its scale
# and size read-outs are the same.
#   main_dialog_host_locale_ratio_wine.sh DEVICESIM
set -u
sim=$1
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"

make_work
sim_pid=
# The data source reads its string table from the system folder of its architecture.
table=$source_system_dir/T7310STR.tbl
cp "$table" "$work/T7310STR.tbl.stock"
cleanup() {
  cp "$work/T7310STR.tbl.stock" "$table"
  clean_up_device_test
}
trap cleanup EXIT
# A test killed at its time-out still puts the stock table back for the session.
trap 'exit 1' INT TERM HUP

store_network_connection
start_network_device ratio $(loopback 63.41)
# A4 at 300 dpi in colour, then the read-outs and the window's size.
steps=(open ui:dialog:1003 ui:select:2008=24 ui:select:2009=300 ui:select:2013=1 ui:text:2011 ui:text:2060 ui:size
  ui:key:27 enable-ui wait-closereq:60000 disable close)
# readouts OUTPUT: the size read-out, the scale and the window's size as one line.
readouts() { printf '%s\n' "$1" | sed -n 's/^ui text 20\(11\|60\)=//p; s/^ui size //p' | paste -sd'|'; }

out=$(host_session "${steps[@]}")
expect "stock table: the dialog opened" "$out" '^ui size [0-9]+ [0-9]+$' '^disable .* rc=0( |$)'
read -r width height < <(printf '%s\n' "$out" | sed -n 's/^ui size //p')

# The first of two lines of a key wins.
{ echo "STR_RATIO_DLG_MAIN=1.5"; cat "$work/T7310STR.tbl.stock"; } >"$table"
out=$(host_session "${steps[@]}")
expect "ratio 1.5, C locale: the dialog opened" "$out" '^ui size [0-9]+ [0-9]+$' '^disable .* rc=0( |$)'
c_locale=$(readouts "$out")
out=$(LANG=de_DE.UTF-8 host_session setlocale: "${steps[@]}")
expect "ratio 1.5, host's German locale: the dialog opened" "$out" '^setlocale:.* decimal=,$' \
  '^ui size [0-9]+ [0-9]+$' '^disable .* rc=0( |$)'
german=$(readouts "$out")

scaled="24.88 MB|100|$((width * 3 / 2)) $((height * 3 / 2))"
[ -n "${width:-}" ] && [ "$c_locale" = "$scaled" ] && pass "ratio 1.5, C locale: window × 1.5, read-outs as ever" ||
  fail "ratio 1.5, C locale" "  expected '$scaled', got '$c_locale'"
[ -n "$german" ] && [ "$german" = "$c_locale" ] && pass "ratio 1.5, host's German locale: the same as under C" ||
  fail "ratio 1.5, host's German locale" "  expected '$c_locale', got '$german'"

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
