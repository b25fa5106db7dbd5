#!/usr/bin/env bash
# The main job: installs the data source into a fresh Wine prefix and shows, through our
# TWAIN host and Wine's own source manager, the source listed for each of the three
# model folders with its identity; then enables the source with its scan dialog, lets
# the host's UI driver preview from a simulated network scanner on loopback, picture
# the dialog and press Scan, and writes the page into an image file under the build
# tree, checked against the pattern the scanner sent; last, the network set-up
# utility's IP address dialog, listing that scanner, is pictured.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
session=$(mktemp -d /tmp/tanz-demo.XXXXXX)
sim_pid= agent_pid= utility_pid=
stop() { if [ -n "$1" ]; then kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; fi; }
cleanup() {
  stop "$utility_pid"
  stop "$agent_pid"
  stop "$sim_pid"
  "$top/testbed/wine/session.sh" stop "$session/s"
  rmdir "$session" 2>/dev/null || true
}
trap cleanup EXIT

# The data source is a 32-bit library; where the kernel runs no 32-bit programs, the
# same sources built for 64 bits stand in. A missing or broken 32-bit Wine is an error.
arch32=0
reason=$("$top/testbed/wine/arch32-check.sh") || arch32=$?
case $arch32 in
  0) platform=win32 ;;
  77)
    platform=win64
    echo "note: $reason; showing the 64-bit build of the data source" ;;
  *) echo "demo: $reason" >&2; exit 1 ;;
esac
build=${TANZ_DEMO_BUILD:-$top/build/$platform}

"$top/testbed/wine/session.sh" start "$session/s" "$platform" "$build"
export TANZ_WINE_SESSION=$session/s WINEPREFIX=$session/s/prefix
# Every Wine program of the demo, the registry tool too, uses the session's display.
if [ -f "$session/s/display" ]; then DISPLAY=$(cat "$session/s/display"); export DISPLAY; fi
export WINEDLLOVERRIDES="sane.ds=n;gphoto2.ds=d"
for model in ts7310mf ts7315mf cv_x30; do
  source="C:\\windows\\twain_32\\NORVEL TASCOMI\\$model\\T7310TDS.ds"
  echo
  echo "== data source installed at $source"
  TANZ_SHIM_SOURCE=$source "$top/testbed/wine/wine-run.sh" "$build/bin/tanzhost.exe" list
done

# One page from the first model. A first open writes the model's default settings (and
# fails, as by default the connection would be asked for; bounded in case a dialog
# waits); then the settings name the network connection and the simulator's loopback
# address.
model_key='HKCU\Software\NORVEL TASCOMI\NORVEL TASCOMI tessaline 7310MF Scanner'
address=127.0.0.73
source="C:\\windows\\twain_32\\NORVEL TASCOMI\\ts7310mf\\T7310TDS.ds"
TANZ_SHIM_SOURCE=$source timeout 60 "$top/testbed/wine/wine-run.sh" "$build/bin/tanzhost.exe" session \
  "NORVEL TASCOMI ts7310MF TWAIN" open close >/dev/null 2>&1 || true
reg_add() { WINEDEBUG=-all /usr/lib/wine/wine64 reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null; }
reg_add "$model_key\\TWAIN" DontShowSelConnectDlg REG_DWORD 1
reg_add "$model_key\\TWAIN" ScannerConnectMethod REG_DWORD 1
reg_add "$model_key\\ZurOvo" IPAddress REG_SZ "$address"
# A source enabled with its dialog scans with the settings the dialog shows: colour at
# 150 dpi.
reg_add "$model_key\\TWAIN" ColorMode REG_DWORD 24
reg_add "$model_key\\TWAIN" Resolution REG_DWORD 150

out=$build/demo
mkdir -p "$out"
rm -f "$out/scan.bmp" "$out/device.trace"
"$build/bin/devicesim" --address "$address" --type 241 --ignore-stdin --time-limit 600 \
  --trace "$out/device.trace" >"$out/device.out" 2>"$out/device.err" &
sim_pid=$!
for _ in $(seq 100); do grep -q listening "$out/device.out" 2>/dev/null && break; sleep 0.05; done
grep -q listening "$out/device.out" || { echo "the device simulator did not start:"; cat "$out/device.err"; exit 1; }

echo
echo "== the scan dialog: preview from the simulated scanner at $address, then Scan (one colour page at 150 dpi)"
win_out="Z:${out//\//\\}"
rm -rf "$out/tanzhost"
# The UI driver waits for the dialog with the Scan button (1003), presses Preview (1000),
# pictures the dialog and presses Scan; the host meanwhile waits for the transfer. A
# source whose dialog does not come transfers at once, and the driver's steps just fail.
TANZ_SCREENSHOT_DIR=$win_out TANZ_SHIM_SOURCE=$source timeout 600 "$top/testbed/wine/wine-run.sh" \
  "$build/bin/tanzhost.exe" session "NORVEL TASCOMI ts7310MF TWAIN" open set:0x0101:4:2 set:0x1118:7:150 \
  set:0x1119:7:150 set:0x0001:1:1 ui:dialog:1003 ui:click:1000 ui:shot:scan_dialog ui:click:1003 \
  enable-ui wait-xferready:300000 imageinfo "native:$win_out\\scan.bmp" endxfer disable close |
  tee "$out/host.log" || true
grep -q '^native:.* rc=6 ' "$out/host.log" || { echo "the scan failed"; exit 1; }
"$build/bin/imagecheck" --bmp "$out/scan.bmp" --trace "$out/device.trace"
echo
shot=$(sed -n 's/^ui shot Z://p' "$out/host.log" | head -n 1 | tr '\\' /)
if [ -n "$shot" ] && [ -f "$shot" ]; then
  echo "scan dialog with its preview: $shot"
else
  echo "note: this build of the data source shows no scan dialog; the page was scanned without it"
fi
echo "scanned page: $out/scan.bmp"

# The network set-up utility (a 64-bit program) as the data source starts it, without
# options: its IP address dialog lists the scanners that answer a network search. Its test
# build searches the loopback broadcast, where a simulated SNMP agent answers for the
# simulated scanner; the dialog is pictured, then cancelled.
utility_build=${TANZ_DEMO_UTILITY_BUILD:-$top/build/win64}
cp "$utility_build/bin/T7310RS6.dll" "$utility_build/bin/T7310STR.tbl" "$WINEPREFIX/drive_c/windows/system32/"
mkdir -p "$out/utility"
cp "$utility_build/bin/testvariant/T7310NUT.exe" "$out/utility/"
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rm -f "$out/agent.ready"
"$utility_build/bin/snmp_responder" --listen 127.255.255.255 --port "$port" --reply-from "$address" \
  --log "$out/agent.log" --ready "$out/agent.ready" --descr "tessaline 7310MF" --oid 1.3.6.1.4.1.54321.2.7310 \
  --mac 008092000073 --replies response >"$out/agent.out" 2>&1 &
agent_pid=$!
for _ in $(seq 100); do [ -f "$out/agent.ready" ] && break; sleep 0.05; done
[ -f "$out/agent.ready" ] || { echo "the SNMP agent did not start:"; cat "$out/agent.out"; exit 1; }

echo
echo "== the network set-up utility, searching the loopback broadcast"
TANZ_TEST_SNMP_DEST="127.255.255.255:$port" "$top/testbed/wine/wine-run.sh" "$out/utility/T7310NUT.exe" &
utility_pid=$!
rm -f "$out/setup/ip_address_dialog.png"
TANZ_SCREENSHOT_DIR="$win_out" timeout 120 "$top/testbed/wine/wine-run.sh" "$utility_build/bin/uidriver.exe" \
  setup "NORVEL TASCOMI tessaline 7310MF Network Setup" shot:ip_address_dialog click:2 closed
wait "$utility_pid" || true
utility_pid=
[ -f "$out/setup/ip_address_dialog.png" ] || { echo "no picture of the set-up utility's dialog"; exit 1; }
echo "set-up utility's dialog: $out/setup/ip_address_dialog.png"
