#!/usr/bin/env bash
# Long fuzz runs by hand (CI runs each target for 10 s only, through CTest):
#
#   fuzz/run-all.sh SECONDS [JOBS]
#
# Runs every fuzz target for SECONDS, JOBS targets at a time (default 3), each over a
# copy of its seed corpus, then prints one line per target: executions reached, corpus
# size and findings (the crash-, leak-, timeout- or oom- file libFuzzer wrote; a target
# stops at its first finding). Exits 1 when any target found something, 2 on a usage or
# build error. New inputs stay in the work folder; nothing is copied into fuzz/corpus.
#
# Fuzzers: the native tree's sub-build (build/native/fuzzers), brought up to date, when
# that tree has been built; otherwise a build of fuzz/targets of its own in build/fuzz.
# TANZ_FUZZ_WORK sets the work folder (default build/fuzz-runs/<date>-<time>).
# TANZ_FUZZ_ONLY, an extended regular expression, runs only the targets whose names it
# matches (e.g. TANZ_FUZZ_ONLY=^uninstall_ for the uninstaller's).
# A target's TANZ_FUZZ_ARGS_<name> in list.cmake (e.g. -max_len=65536) is passed on.
set -euo pipefail

usage() {
  echo "usage: $0 SECONDS [JOBS]" >&2
  exit 2
}
is_count() { [[ $1 =~ ^[1-9][0-9]*$ ]]; }

[ $# -ge 1 ] && [ $# -le 2 ] || usage
seconds=$1
jobs=${2:-3}
is_count "$seconds" && is_count "$jobs" || usage

root=$(cd "$(dirname "$0")/.." && pwd)
build_jobs=${TANZ_FUZZ_BUILD_JOBS:-4}

# ---- build ----------------------------------------------------------------------------
command -v clang++ >/dev/null || { echo "clang++ not found (apt-get install clang)" >&2; exit 2; }
if [ -f "$root/build/native/fuzzers/CMakeCache.txt" ]; then
  bin=$root/build/native/fuzzers
else
  bin=$root/build/fuzz
  if [ ! -f "$bin/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$root/fuzz/targets" -B "$bin" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ \
      -DTANZ_SOURCE_DIR="$root" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ||
      { echo "configuring the fuzz targets in $bin failed" >&2; exit 2; }
  fi
fi
echo "building the fuzz targets in $bin"
cmake --build "$bin" -j "$build_jobs" >"$bin/run-all-build.log" 2>&1 ||
  { cat "$bin/run-all-build.log" >&2; echo "building the fuzz targets failed" >&2; exit 2; }

mapfile -t targets < <(sed -n 's/^list(APPEND TANZ_FUZZ_TARGETS \([A-Za-z0-9_]*\)).*/\1/p' "$root/fuzz/targets/list.cmake" |
  grep -E -- "${TANZ_FUZZ_ONLY:-.}")
[ ${#targets[@]} -gt 0 ] || { echo "no targets in fuzz/targets/list.cmake${TANZ_FUZZ_ONLY:+ match $TANZ_FUZZ_ONLY}" >&2; exit 2; }
for target in "${targets[@]}"; do
  [ -x "$bin/$target" ] || { echo "fuzz target $bin/$target was not built" >&2; exit 2; }
done

# ---- run ------------------------------------------------------------------------------
work=${TANZ_FUZZ_WORK:-$root/build/fuzz-runs/$(date +%Y%m%d-%H%M%S)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
echo "fuzzing ${#targets[@]} targets for ${seconds} s each, ${jobs} at a time, in $work"

# A hung input becomes a timeout- file after this many seconds.
unit_timeout=${TANZ_FUZZ_UNIT_TIMEOUT:-30}

run_one() {
  local target=$1 dir=$work/$1
  rm -rf "$dir"
  mkdir -p "$dir/corpus"
  [ -d "$root/fuzz/corpus/$target" ] && cp -r "$root/fuzz/corpus/$target/." "$dir/corpus/"
  local rc=0
  local -a options
  read -r -a options < <(sed -n "s/^set(TANZ_FUZZ_ARGS_$target \(.*\))\$/\1/p" "$root/fuzz/targets/list.cmake"; echo)
  # The outer timeout only guards against a fuzzer that ignores its own time limits.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    timeout --kill-after=30 $((seconds + 2 * unit_timeout + 60)) \
    "$bin/$target" -max_total_time="$seconds" -timeout="$unit_timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/" "${options[@]}" "$dir/corpus" >"$dir/log.txt" 2>&1 || rc=$?
  echo "$rc" >"$dir/exit"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$target" &
done
wait

# ---- report ---------------------------------------------------------------------------
found=0
for target in "${targets[@]}"; do
  dir=$work/$target
  log=$dir/log.txt
  execs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  # Without final stats (killed from outside), the last progress line's count.
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  files=$(find "$dir/corpus" -type f | wc -l)
  kib=$((($(du -sb "$dir/corpus" | cut -f1) + 1023) / 1024))
  artifacts=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | sort | tr '\n' ' ')
  rc=$(cat "$dir/exit")
  if [ -n "$artifacts" ]; then
    findings="${artifacts}(log $log)"
  elif [ "$rc" != 0 ]; then
    findings="exit status $rc without an input file (log $log)"
  else
    findings=none
  fi
  [ "$findings" = none ] || found=1
  printf '%-24s executions %-10s corpus %5s files %6s KiB  findings: %s\n' \
    "$target" "${execs:-?}" "$files" "$kib" "$findings"
done
exit "$found"
