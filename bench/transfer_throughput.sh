#!/usr/bin/env bash
# Benchmark: an A4 page at 600 dpi in colour from the device simulator by memory
# transfer through Wine's source manager, against reading the same number of bytes over
# raw loopback TCP in the same run. Prints both rates and their ratio; asserts nothing.
#   bench/transfer_throughput.sh [WIN64_BUILD_DIR]   (default build/win64)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/win64}" && pwd)
host=$build/bin/tanzhost.exe
run=$top/testbed/wine/wine-run.sh
address=127.0.64.1
work=$(mktemp -d /tmp/tanz-bench.XXXXXX)
sim_pid=

cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  "$top/testbed/wine/session.sh" stop "$work/s" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

"$top/testbed/wine/session.sh" start "$work/s" win64 "$build" >/dev/null
export TANZ_WINE_SESSION=$work/s WINEPREFIX=$work/s/prefix DISPLAY=$(cat "$work/s/display")
export WINEDLLOVERRIDES="sane.ds=n;gphoto2.ds=d" WINEDEBUG=-all
export TANZ_SHIM_SOURCE='C:\windows\twain_32\NORVEL TASCOMI\ts7310mf\T7310TDS.ds'
name="NORVEL TASCOMI ts7310MF TWAIN"
key='HKCU\Software\NORVEL TASCOMI\NORVEL TASCOMI tessaline 7310MF Scanner'
session() { "$run" "$host" session "$name" "$@" 2>&1; }

session open >/dev/null || true  # writes the default settings
reg() { /usr/lib/wine/wine64 reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1; }
reg "$key\\TWAIN" DontShowSelConnectDlg REG_DWORD 1
reg "$key\\TWAIN" ScannerConnectMethod REG_DWORD 1
reg "$key\\ZurOvo" IPAddress REG_SZ "$address"

"$build/bin/devicesim" --address "$address" --type 241 --ignore-stdin --time-limit 900 \
  >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 100); do grep -q listening "$work/sim.out" 2>/dev/null && break; sleep 0.05; done

a4=(set:0x0101:4:2 set:0x1118:7:600 set:0x1119:7:600 layout:0:0:8.27:11.69)
ms() { date +%s%3N; }
t0=$(ms)
base=$(session open "${a4[@]}" enable wait-xferready imageinfo endxfer disable close)
t1=$(ms)
out=$(session open "${a4[@]}" enable wait-xferready "memory:Z:${work//\//\\}\\page.bmp" endxfer disable close)
t2=$(ms)
printf '%s\n' "$out" | grep -q '^memory:.* rc=6' || { echo "memory transfer failed:"; echo "$out"; exit 1; }
width=$(sed -n 's/.*ImageWidth=\([0-9]*\).*/\1/p' <<<"$base")
length=$(sed -n 's/.*ImageLength=\([0-9]*\).*/\1/p' <<<"$base")
bytes=$((width * length * 3))
transfer_ms=$(( (t2 - t1) - (t1 - t0) ))
[ "$transfer_ms" -gt 0 ] || transfer_ms=1

tcp_ms=$(python3 - "$bytes" <<'PY'
import socket, sys, threading, time
total = int(sys.argv[1])
server = socket.socket()
server.bind(("127.0.64.2", 0))
server.listen(1)
port = server.getsockname()[1]
def send():
    conn, _ = server.accept()
    chunk = b"\x5a" * 65536
    left = total
    while left > 0:
        n = conn.send(chunk[:min(left, len(chunk))])
        left -= n
    conn.close()
threading.Thread(target=send, daemon=True).start()
client = socket.create_connection(("127.0.64.2", port))
start = time.monotonic()
got = 0
while got < total:
    data = client.recv(1 << 20)
    if not data:
        break
    got += len(data)
print(max(1, int((time.monotonic() - start) * 1000)))
PY
)
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
echo "page: ${width} x ${length} x 24 bits = ${mb} MB"
awk -v b="$bytes" -v t="$transfer_ms" -v r="$tcp_ms" 'BEGIN {
  printf "memory transfer through the source: %6d ms  %8.1f MB/s\n", t, b / 1e3 / t
  printf "raw loopback TCP, same byte count:   %6d ms  %8.1f MB/s\n", r, b / 1e3 / r
  printf "ratio (raw TCP rate / transfer rate): %.2f\n", t / r
}'
