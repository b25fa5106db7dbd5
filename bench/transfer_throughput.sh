#!/usr/bin/env bash
# Benchmark: one colour page from the device simulator, leg by leg, in one run:
#   raw TCP       the page's byte count over raw loopback TCP (the ceiling)
#   device        the simulator serving the page to a minimal native client
#   back end      the data source's device back end, natively (no Wine)
#   memory        the data source under Wine's source manager, memory transfer into the
#                 host's memory, nothing kept (the strips are checked and counted)
#   memory+BMP    the same, the host assembling the page and writing it as a BMP file
#   native        native transfer, the host writing the DIB as a BMP file
# Each with its time, MB/s and ratio to raw TCP (time / raw TCP time), and for the Wine
# legs the host's peak working set. Pages: A4 at 600 dpi, and the whole glass at 600 dpi
# (the device's largest resolution) to show the cost grows with the page. Asserts
# nothing; --small runs once on a small page at 150 dpi only to show it works.
#   bench/transfer_throughput.sh [--small] [BUILD_DIR]   (a Windows tree; default build/win64)
set -euo pipefail
small=0
[ "${1:-}" = --small ] && { small=1; shift; }
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/win64}" && pwd)
host=$build/bin/tanzhost.exe
probe=$build/bin/transfer_probe
sim=$build/bin/devicesim
run=$top/testbed/wine/wine-run.sh
# Addresses no test uses (the benchmark's session runs beside the tree's test sessions), in
# the tree's own range of the loopback network (as in testbed/wine/host-test-env.sh).
address=127.${TANZ_LOOPBACK_OCTET:-0}.70.1 tcp_address=127.${TANZ_LOOPBACK_OCTET:-0}.70.2
for program in "$host" "$probe" "$sim" "$build/bin/uidriver.exe" "$build/bin/T7310TDS.ds"; do
  [ -e "$program" ] || { echo "transfer_throughput: $program is missing (build it first)" >&2; exit 2; }
done
work=$(mktemp -d /tmp/tanz-bench.XXXXXX)
sim_pid=

stop_sim() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  sim_pid=
}
cleanup() {
  stop_sim
  "$top/testbed/wine/session.sh" stop "$work/s" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

case "$("$top/testbed/wine/pe-loader.sh" "$build/bin/T7310TDS.ds")" in
  */wine64) platform=win64 ;;
  *) platform=win32 ;;
esac
"$top/testbed/wine/session.sh" start "$work/s" "$platform" "$build" >/dev/null
export TANZ_WINE_SESSION=$work/s WINEPREFIX=$work/s/prefix DISPLAY=$(cat "$work/s/display")
export WINEDLLOVERRIDES="sane.ds=n;gphoto2.ds=d" WINEDEBUG=-all
export TANZ_SHIM_SOURCE='C:\windows\twain_32\NORVEL TASCOMI\ts7310mf\T7310TDS.ds'
name="NORVEL TASCOMI ts7310MF TWAIN"
key='HKCU\Software\NORVEL TASCOMI\NORVEL TASCOMI tessaline 7310MF Scanner'
session() { timeout 600 "$run" "$host" session "$name" "$@" 2>&1; }
reg() { /usr/lib/wine/wine64 reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1; }

start_sim() {
  stop_sim
  "$sim" --address "$address" --type 241 --ignore-stdin --time-limit 900 >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
  for _ in $(seq 100); do grep -q listening "$work/sim.out" 2>/dev/null && break; sleep 0.05; done
  grep -q listening "$work/sim.out" || { echo "the device simulator did not start:"; cat "$work/sim.err"; exit 1; }
}

# A first open writes the model's default settings and asks for the connection; the
# dialog is cancelled, then the network connection is stored so that later opens ask
# nothing.
session open >"$work/first.out" &
first=$!
while kill -0 "$first" 2>/dev/null; do
  timeout 120 "$run" "$build/bin/uidriver.exe" connection_cancel "$name" click:2 closed >/dev/null 2>&1 && break
done
wait "$first" || true
reg "$key\\TWAIN" DontShowSelConnectDlg REG_DWORD 1
reg "$key\\TWAIN" ScannerConnectMethod REG_DWORD 1
reg "$key\\ZurOvo" IPAddress REG_SZ "$address"
start_sim

# field NAME TEXT: the value of NAME=VALUE in TEXT.
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2" | head -n 1; }
# result LABEL BYTES MS [PEAK]: one line of the table.
raw_ms=
result() {
  awk -v l="$1" -v b="$2" -v t="$3" -v r="$raw_ms" -v p="${4:-}" 'BEGIN {
    line = sprintf("  %-44s %9.1f ms %8.1f MB/s  ratio %6.2f", l, t, b / 1e3 / t, t / r)
    if (p != "") line = line sprintf("  peak %6.1f MB", p / 1048576)
    print line
  }'
}

# page LABEL DPI WIDTH600 HEIGHT600: every leg on one page.
page() {
  local label=$1 dpi=$2 w=$3 h=$4 inches out bytes ms peak
  inches=$(awk -v w="$w" -v h="$h" 'BEGIN { printf "0:0:%.4f:%.4f", w / 600, h / 600 }')
  local settings=(set:0x0101:4:2 set:0x1118:7:$dpi set:0x1119:7:$dpi "layout:$inches")
  local info
  info=$(session open "${settings[@]}" enable wait-xferready imageinfo peak endxfer disable close)
  local width height
  width=$(field ImageWidth "$info")
  height=$(field ImageLength "$info")
  [ -n "$width" ] || { echo "no image information:"; echo "$info"; exit 1; }
  bytes=$((width * height * 3))
  echo "$label: ${width} x ${height} x 24 bits = $(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB"
  awk -v p="$(field peak-working-set "$info")" 'BEGIN {
    printf "  host with the source enabled, before any transfer: peak %.1f MB\n", p / 1048576 }'

  out=$("$probe" raw-tcp "$tcp_address" "$bytes") || { echo "$out"; exit 1; }
  raw_ms=$(field ms "$out")
  result "raw loopback TCP, same byte count" "$bytes" "$raw_ms"
  out=$("$probe" device "$address" "$dpi" "$w" "$h") || { echo "$out"; exit 1; }
  result "simulator alone, minimal native client" "$(field bytes "$out")" "$(field ms "$out")"
  out=$("$probe" backend "$address" "$dpi" "$w" "$h") || { echo "$out"; exit 1; }
  result "device back end, native" "$(field bytes "$out")" "$(field ms "$out")"

  local step label_of
  for step in "memory:-" "memory:Z:${work//\//\\}\\page.bmp" "native:Z:${work//\//\\}\\page.bmp"; do
    case $step in
      memory:-) label_of="memory transfer under Wine, nothing kept" ;;
      memory:*) label_of="memory transfer under Wine, host writes BMP" ;;
      native:*) label_of="native transfer under Wine, host writes BMP" ;;
    esac
    out=$(session open "${settings[@]}" enable wait-xferready "$step" endxfer disable close)
    local line
    line=$(grep -E "^${step%%:*}:.* rc=6 " <<<"$out" || true)
    [ -n "$line" ] || { echo "$label_of failed:"; echo "$out"; exit 1; }
    result "$label_of" "$bytes" "$(field elapsed-ms "$line")" "$(field peak-working-set "$line")"
    rm -f "$work/page.bmp"
  done
}

echo "transfer legs (time, MB/s, ratio = time / raw TCP time, host's peak working set)"
if [ $small = 1 ]; then
  page "small page, 150 dpi" 150 1200 1600
else
  page "A4, 600 dpi" 600 4962 7014
  page "whole glass, 600 dpi" 600 5112 8412
fi
