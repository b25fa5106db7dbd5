#!/bin/bash
# uidriver.exe drives the test dialog of another program: types a text, reads it back,
# saves a picture and presses Enter; the program must report OK with that text, and the
# picture must be a PNG an independent reader accepts.
set -euo pipefail
bin="$TANZ_BUILD_DIR/bin"
run="$TANZ_SOURCE_DIR/testbed/wine/wine-run.sh"
shots="$TANZ_BUILD_DIR/screenshots"
rm -rf "$shots/uidriver_cross_process"
out=$(mktemp)
trap 'echo "probe said:"; cat "$out"; rm -f "$out"' EXIT
"$run" "$bin/framework_probe_dialog.exe" > "$out" 2>&1 &
probe=$!
export TANZ_SCREENSHOT_DIR="Z:${shots//\//\\}"
"$run" "$bin/uidriver.exe" uidriver_cross_process "Framework probe" \
  "settext:101=from another process" "expect:101=from another process" \
  shot:typed key:13 closed
wait "$probe"
tr -d '\r' < "$out"
grep -qx 'result 1 name "from another process"' <(tr -d '\r' < "$out")
# A capture of only the background would be one or two colours; the dialog's texts,
# frames and edit give many.
python3 "$TANZ_SOURCE_DIR/tests/native/uidriver/png_decode.py" "$shots/uidriver_cross_process/typed.png" |
  python3 -c '
import sys
size = sys.stdin.readline().split()
pixels = bytes.fromhex(sys.stdin.readline().strip())
colours = {pixels[i:i + 3] for i in range(0, len(pixels), 3)}
print("picture", size, len(colours), "colours")
sys.exit(0 if len(colours) >= 4 else 1)'
