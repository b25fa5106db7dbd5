#!/usr/bin/env bash
# Runs one fuzzer for a bounded time over a copy of its seed corpus:
#   run-fuzzer.sh FUZZER CORPUS WORK [LIBFUZZER OPTIONS...]
set -eu
fuzzer=$1 corpus=$2 work=$3
shift 3
rm -rf "$work"; mkdir -p "$work/corpus"
[ -d "$corpus" ] && cp -r "$corpus"/. "$work/corpus/"
exec "$fuzzer" -max_total_time=${TANZ_FUZZ_SECONDS:-10} -rss_limit_mb=2048 -artifact_prefix="$work/" "$@" "$work/corpus"
