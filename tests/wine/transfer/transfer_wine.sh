#!/usr/bin/env bash
# Image transfers end to end under Wine's source manager, against a simulated network
# device on loopback: every pixel type at two resolutions through the native, memory
# (host and source buffers, by pointer and by handle) and file mechanisms, each picture
# compared with the device's test pattern; feeder jobs with their pending counts; a
# device that drops the link or stalls mid-page.
#   transfer_wine.sh DEVICESIM IMAGECHECK
set -u
sim=$1 check=$2
. "$TANZ_SOURCE_DIR/testbed/wine/host-test-env.sh"
# One loopback address per simulator (the device port is fixed).
address_main=$(loopback 63.1) address_feeder=$(loopback 63.2) address_count=$(loopback 63.3) address_faults=$(loopback 63.4)

make_work
sim_pid=
stop_sim() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  sim_pid=
}
cleanup() {
  stop_sim
  /usr/lib/wine/wine64 reg delete "$model_key" /f >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# start_sim NAME ADDRESS [OPTION...]: a simulator tracing to $work/NAME.trace, and the
# source pointed at it.
start_sim() {
  local name=$1 address=$2
  shift 2
  stop_sim
  start_network_device "$name" "$address" "$@"
}

store_network_connection

failures=0 passed=0
# expect NAME OUTPUT LINE-PATTERN...: every pattern must match a line of the output.
expect() {
  local name=$1 out=$2 missing=
  shift 2
  for pattern in "$@"; do
    printf '%s\n' "$out" | grep -Eq -- "$pattern" || missing+="  missing: $pattern"$'\n'
  done
  if [ -n "$missing" ]; then fail "$name" "$missing  output:"$'\n'"$out"; else pass "$name"; fi
}
windows_in() {
  local n
  n=$(grep -c '^window#' "$1" 2>/dev/null)
  echo "${n:-0}"
}
# check_image NAME FILE TRACE WINDOW SIZE BITS [PAGE]: the picture shows the pattern the
# device scanned through that window, at the expected size.
check_image() {
  local name=$1 file=$2 trace=$3 window=$4 size=$5 bits=$6 page=${7:-} out
  out=$("$check" --bmp "$file" --trace "$trace" --window "$window" ${page:+--page "$page"} 2>&1)
  if [ $? -eq 0 ] && [ "$out" = "match $size bits $bits" ]; then pass "$name: $out"; else fail "$name" "  $out"; fi
}

# 1. Glass, a frame of 1 x 1.5 inches at (0.5, 0.25): each pixel type at 150 and 300
#    dpi, one page per mechanism.
mechanisms=(native memory-host-pointer memory-host-handle memory-source-pointer file)
step_for() {
  case $1 in
    native) echo "native:$2" ;;
    memory-host-pointer) echo "memory:$2:host:pointer" ;;
    memory-host-handle) echo "memory:$2:host:handle" ;;
    memory-source-pointer) echo "memory:$2:source:pointer" ;;
    file) echo "file:$2" ;;
  esac
}
start_sim glass "$address_main"
trace=$work/glass.trace
for type in 0 1 2; do
  bits=$(case $type in 0) echo 1 ;; 1) echo 8 ;; 2) echo 24 ;; esac)
  for dpi in 150 300; do
    width=$((dpi)) height=$((dpi * 3 / 2))
    steps=(open set:0x0101:4:$type set:0x1118:7:$dpi set:0x1119:7:$dpi layout:0.5:0.25:1.5:1.75 set:0x0001:1:1)
    for m in "${mechanisms[@]}"; do
      steps+=(enable wait-xferready)
      [ "$m" = native ] && steps+=(imageinfo setupmem)
      steps+=("$(step_for "$m" "$win_work\\$m-$type-$dpi.bmp")" endxfer disable)
    done
    steps+=(close)
    before=$(windows_in "$trace")
    out=$(host_session "${steps[@]}")
    label="type $type $dpi dpi"
    expect "$label: negotiation and transfer results" "$out" \
      '^open .* rc=0$' \
      "^set:0x0101:4:$type .* rc=0\$" \
      "^set:0x1118:7:$dpi .* rc=0\$" \
      '^layout:0.5:0.25:1.5:1.75 .* rc=0 Frame=0.5,0.25,1.5,1.75$' \
      "^imageinfo .* rc=0 XResolution=$dpi YResolution=$dpi ImageWidth=$width ImageLength=$height SamplesPerPixel=$([ $bits = 24 ] && echo 3 || echo 1) BitsPerSample=$([ $bits = 24 ] && echo 8,8,8 || echo $bits),.* BitsPerPixel=$bits Planar=0 PixelType=$type Compression=0\$" \
      '^setupmem .* rc=0 Min=[0-9]+ Max=[0-9]+ Preferred=[0-9]+$' \
      "^native:.* rc=6 size=${width}x$height bits=$bits " \
      "^memory:.*:host:pointer .* rc=6 .*order=ok size=${width}x$height bits=$bits file=" \
      "^memory:.*:host:handle .* rc=6 .*order=ok size=${width}x$height bits=$bits file=" \
      "^memory:.*:source:pointer .* rc=6 .*order=ok size=${width}x$height bits=$bits file=" \
      '^file:.* DG_IMAGE/DAT_IMAGEFILEXFER/MSG_GET rc=6 file=[0-9]+$' \
      '^close .* rc=0$'
    ends=$(printf '%s\n' "$out" | grep -c '^endxfer .* rc=0 Count=0$')
    [ "$ends" = 5 ] && pass "$label: each transfer ends with Count=0" || fail "$label: endxfer" "  $ends of 5 ended with Count=0"
    # Memory strips: at most 65532 bytes and a sixteenth of the page's rows each.
    while read -r line; do
      strips=$(sed -n 's/.* strips=\([0-9]*\).*/\1/p' <<<"$line")
      rows=$(sed -n 's/.* max-rows=\([0-9]*\).*/\1/p' <<<"$line")
      bytes=$(sed -n 's/.* max-bytes=\([0-9]*\).*/\1/p' <<<"$line")
      if [ "$rows" -ge 1 ] && [ "$rows" -le $((height / 16)) ] && [ "$bytes" -le 65532 ] && [ "$strips" -ge 16 ]; then
        pass "$label: strips $strips, at most $rows rows and $bytes bytes"
      else
        fail "$label: memory strips" "  $line"
      fi
    done < <(printf '%s\n' "$out" | grep -E '^memory:.* rc=6 strips=')
    # The pages that arrived, in order, each with its own window: a failed transfer may
    # leave no window, so windows are matched to the transfers that succeeded.
    done_steps=()
    for m in "${mechanisms[@]}"; do
      printf '%s\n' "$out" | grep -F "\\$m-$type-$dpi.bmp" | grep -q ' rc=6 ' && done_steps+=("$m")
    done
    windows=$(grep '^window#' "$trace" | tail -n +$((before + 1)))
    after=$(windows_in "$trace")
    if [ $((after - before)) -ne ${#done_steps[@]} ]; then
      fail "$label: one window per page" "  $((after - before)) windows for ${#done_steps[@]} pages"
      continue
    fi
    # The window starts at the frame's corner and covers it (the device may read more).
    bad=$(printf '%s\n' "$windows" | awk '{
      for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
      if (v["left"] != 300 || v["top"] != 150 || v["width"] < 600 || v["height"] < 900) print }')
    if [ -n "$bad" ]; then fail "$label: windows cover the frame" "$bad"; else pass "$label: windows cover the frame"; fi
    n=$before
    for m in "${done_steps[@]}"; do
      n=$((n + 1))
      check_image "$label $m" "$work/$m-$type-$dpi.bmp" "$trace" "$n" "${width}x$height" "$bits"
    done
  done
done

# 2. Feeder, three sheets, transfer count -1: three pages, then nothing pending.
start_sim feeder "$address_feeder" --sheets 3
trace=$work/feeder.trace
out=$(host_session open set:0x0101:4:2 set:0x1118:7:150 set:0x1119:7:150 layout:0.5:0.25:1.5:1.75 \
  set:0x1002:6:1 set:0x0001:1:-1 enable wait-xferready \
  "native:$win_work\\feed-1.bmp" endxfer "native:$win_work\\feed-2.bmp" endxfer \
  "native:$win_work\\feed-3.bmp" endxfer disable close)
expect "feeder of three sheets, count -1" "$out" \
  '^set:0x1002:6:1 .* rc=0$' \
  '^native:.*feed-1.bmp .* rc=6 ' '^native:.*feed-2.bmp .* rc=6 ' '^native:.*feed-3.bmp .* rc=6 ' \
  '^disable .* rc=0$' '^close .* rc=0$'
counts=$(printf '%s\n' "$out" | sed -n 's/^endxfer .* rc=0 Count=\([0-9]*\)$/\1/p' | tr '\n' ' ')
[ "$counts" = "65535 65535 0 " ] && pass "feeder pending counts $counts" || fail "feeder pending counts" "  '$counts'"
if [ "$(windows_in "$trace")" = 3 ]; then
  for page in 1 2 3; do
    check_image "feeder page $page" "$work/feed-$page.bmp" "$trace" "$page" 150x225 24 "$page"
  done
else
  fail "feeder: one window per page" "$(grep '^window#' "$trace")"
fi

# 3. Transfer count 2 with three sheets: two pages, then Count 0.
start_sim count "$address_count" --sheets 3
trace=$work/count.trace
out=$(host_session open set:0x0101:4:1 set:0x1118:7:150 set:0x1119:7:150 layout:0.5:0.25:1.5:1.75 \
  set:0x1002:6:1 set:0x0001:1:2 enable wait-xferready \
  "memory:$win_work\\count-1.bmp" endxfer "memory:$win_work\\count-2.bmp" endxfer disable close)
expect "feeder, count 2" "$out" '^memory:.*count-1.bmp .* rc=6 .*order=ok' '^memory:.*count-2.bmp .* rc=6 .*order=ok' \
  '^disable .* rc=0$' '^close .* rc=0$'
counts=$(printf '%s\n' "$out" | sed -n 's/^endxfer .* rc=0 Count=\([0-9]*\)$/\1/p' | tr '\n' ' ')
[ "$counts" = "65535 0 " ] || [ "$counts" = "1 0 " ] && pass "count 2: pending counts $counts" ||
  fail "count 2: pending counts" "  '$counts'"
if [ "$(windows_in "$trace")" = 2 ]; then
  for page in 1 2; do check_image "count 2, page $page" "$work/count-$page.bmp" "$trace" "$page" 150x225 8 "$page"; done
else
  fail "count 2: one window per page" "$(grep '^window#' "$trace")"
fi

# 3b. Duplex, one sheet: the back side comes out of the device upside down and arrives
#     turned by 180 degrees (orientation 2), by native transfer and by a memory transfer
#     that collects the turned page first.
for m in native memory-host-pointer; do
  start_sim "duplex-$m" "$address_feeder" --sheets 1
  trace=$work/duplex-$m.trace
  out=$(host_session open set:0x0101:4:2 set:0x1118:7:150 set:0x1119:7:150 layout:0.5:0.25:1.5:1.75 \
    set:0x1002:6:1 set:0x1013:6:1 set:0x0001:1:-1 enable wait-xferready \
    "$(step_for "$m" "$win_work\\duplex-$m-1.bmp")" endxfer "$(step_for "$m" "$win_work\\duplex-$m-2.bmp")" endxfer \
    disable close)
  expect "duplex sheet, $m" "$out" '^set:0x1013:6:1 .* rc=0$' '^endxfer .* rc=0 Count=65535$' \
    '^endxfer .* rc=0 Count=0$' '^close .* rc=0$'
  check_image "duplex $m front side" "$work/duplex-$m-1.bmp" "$trace" 1 150x225 24 1
  out=$("$check" --bmp "$work/duplex-$m-2.bmp" --trace "$trace" --window 2 --page 2 --orientation 2 2>&1)
  if [ "$out" = "match 150x225 bits 24" ]; then pass "duplex $m back side turned: $out"; else fail "duplex $m back side turned" "  $out"; fi
done

# 4. The device drops the link in the middle of the second data block, or stops
#    answering: the transfer fails, and the host can still end, disable and close. The
#    test build gives up on a silent device after 5 s instead of a minute.
for fault in 'readblock@2=disconnect:1000' 'readblock@2=silence'; do
  for m in native memory file; do
    start_sim "fault-$m" "$address_faults" --fault "$fault"
    rm -f "$work/fault.bmp"
    xfer=$(case $m in native) echo "native:$win_work\\fault.bmp" ;; memory) echo "memory:$win_work\\fault.bmp" ;;
                      file) echo "file:$win_work\\fault.bmp" ;; esac)
    out=$(TANZ_TEST_DEVICE_LIMIT_MS=5000 host_session open set:0x0101:4:2 set:0x1118:7:300 set:0x1119:7:300 \
      layout:0.5:0.25:1.5:1.75 set:0x0001:1:1 enable wait-xferready "$xfer" endxfer disable close)
    expect "$fault, $m: failure, then end, disable, close" "$out" \
      '^(native|memory|file):.* rc=1 cc=[0-9]+' \
      '^endxfer .* rc=0 Count=0$' '^disable .* rc=0$' '^close .* rc=0$'
    [ -e "$work/fault.bmp" ] && fail "$fault, $m: no picture left behind" "  $(ls -l "$work/fault.bmp")"
  done
done

# 5. The user cancels half-way (the progress seam of the test build): the transfer ends
#    with TWRC_CANCEL and no message, and the host can still end, disable and close.
for m in native memory file; do
  start_sim "cancel-$m" "$address_faults"
  rm -f "$work/cancel.bmp" "$work/boxes.log"
  xfer=$(case $m in native) echo "native:$win_work\\cancel.bmp" ;; memory) echo "memory:$win_work\\cancel.bmp" ;;
                    file) echo "file:$win_work\\cancel.bmp" ;; esac)
  out=$(TANZ_TEST_CANCEL_AT_PERCENT=50 host_session open set:0x0101:4:2 set:0x1118:7:300 set:0x1119:7:300 \
    layout:0.5:0.25:1.5:1.75 set:0x0001:1:1 enable wait-xferready "$xfer" endxfer disable close)
  expect "cancel, $m: TWRC_CANCEL, then end, disable, close" "$out" \
    '^(native|memory|file):.* rc=3( |$)' \
    '^endxfer .* rc=0 Count=0$' '^disable .* rc=0$' '^close .* rc=0$'
  [ -e "$work/cancel.bmp" ] && fail "cancel, $m: no picture left behind" "  $(ls -l "$work/cancel.bmp")"
  [ -s "$work/boxes.log" ] && fail "cancel, $m: no message" "$(cat "$work/boxes.log")"
done
stop_sim

echo "$passed passed, $failures failed"
if [ $failures -ne 0 ]; then
  for f in "$work"/*.err; do echo "== $f"; cat "$f"; done
  echo "== message boxes"; cat "$work/boxes.log" 2>/dev/null
fi
[ $failures -eq 0 ]
