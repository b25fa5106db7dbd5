#!/usr/bin/env bash
# The main job: installs the data source into a fresh Wine prefix and shows, through our
# TWAIN host and Wine's own source manager, the source listed for each of the three
# model folders with its identity; then scans one colour page at 150 dpi from a
# simulated network scanner on loopback into an image file under the build tree and
# checks it against the pattern the scanner sent.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
session=$(mktemp -d /tmp/tanz-demo.XXXXXX)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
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
if [ -z "${DISPLAY:-}" ] && [ -f "$session/s/display" ]; then DISPLAY=$(cat "$session/s/display"); export DISPLAY; fi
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

out=$build/demo
mkdir -p "$out"
rm -f "$out/scan.bmp" "$out/device.trace"
"$build/bin/devicesim" --address "$address" --type 241 --ignore-stdin --time-limit 600 \
  --trace "$out/device.trace" >"$out/device.out" 2>"$out/device.err" &
sim_pid=$!
for _ in $(seq 100); do grep -q listening "$out/device.out" 2>/dev/null && break; sleep 0.05; done
grep -q listening "$out/device.out" || { echo "the device simulator did not start:"; cat "$out/device.err"; exit 1; }

echo
echo "== scanning one colour page at 150 dpi from the simulated scanner at $address"
win_out="Z:${out//\//\\}"
TANZ_SHIM_SOURCE=$source timeout 600 "$top/testbed/wine/wine-run.sh" "$build/bin/tanzhost.exe" session \
  "NORVEL TASCOMI ts7310MF TWAIN" open set:0x0101:4:2 set:0x1118:7:150 set:0x1119:7:150 set:0x0001:1:1 \
  enable wait-xferready imageinfo "native:$win_out\\scan.bmp" endxfer disable close | tee "$out/host.log" || true
grep -q '^native:.* rc=6 ' "$out/host.log" || { echo "the scan failed"; exit 1; }
"$build/bin/imagecheck" --bmp "$out/scan.bmp" --trace "$out/device.trace"
echo
echo "scanned page: $out/scan.bmp"
