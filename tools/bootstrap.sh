#!/usr/bin/env bash
# Sets a fresh Debian 12 machine up (as root; only what is missing), builds every tree,
# and then either runs the demo or every test.
#   tools/bootstrap.sh demo   install, build, run the main job
#   tools/bootstrap.sh test   install, build, run all tests (what CI runs)
# Ends with the time each phase took.
set -euo pipefail
mode=${1:-}
case "$mode" in demo|test) ;; *) echo "usage: tools/bootstrap.sh demo|test" >&2; exit 2 ;; esac
top=$(cd "$(dirname "$0")/.." && pwd)

phase_names=() phase_times=() phase_results=()
started=$EPOCHREALTIME
seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }
# phase NAME COMMAND...: runs the command and notes how long it took and how it ended.
phase() {
  local name=$1 start=$EPOCHREALTIME status=0
  shift
  echo "== $name"
  "$@" || status=$?
  phase_names+=("$name") phase_times+=("$(seconds_since "$start")") phase_results+=("$status")
  return "$status"
}
print_phases() {
  local i
  echo
  echo "== time per phase"
  for i in "${!phase_names[@]}"; do
    printf '%-16s %8s s%s\n' "${phase_names[$i]}" "${phase_times[$i]}" \
      "$([ "${phase_results[$i]}" = 0 ] || echo "  (failed: ${phase_results[$i]})")"
  done
  printf '%-16s %8s s\n' total "$(seconds_since "$started")"
}
trap print_phases EXIT

phase install "$top/tools/install-packages.sh"

cd "$top"
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
# The trees the superbuild drives (cmake/Superbuild.cmake), built one after another: each
# tree's build keeps every core busy on its own.
read -ra trees <<<"$(sed -n 's/^set(TANZ_TREES \(.*\))$/\1/p' cmake/Superbuild.cmake)"
configure_trees() {
  local tree targets=()
  for tree in "${trees[@]}"; do targets+=("tree_$tree-configure"); done
  cmake --preset all && cmake --build --preset all --target "${targets[@]}"
}
phase configure configure_trees
build_tree() { cmake --build --preset all --target "tree_$1"; }

if [ "$mode" = demo ]; then
  for tree in "${trees[@]}"; do phase "build $tree" build_tree "$tree"; done
  phase demo "$top/tools/demo.sh"
  exit
fi

# The Windows trees' tests mostly wait (on Wine, simulated devices and time limits), so the
# native tree builds meanwhile, at the lowest priority, its output shown when it is done.
# Its tests run afterwards on their own: tests of different trees share loopback addresses,
# and a test that must run alone (RUN_SERIAL) is alone only within one CTest run.
for tree in "${trees[@]}"; do
  [ "$tree" = native ] || phase "build $tree" build_tree "$tree"
done
native_log=build/native-build.log
native_start=$EPOCHREALTIME
(
  status=0
  nice -n 19 cmake --build --preset all --target tree_native >"$native_log" 2>&1 || status=$?
  echo "$status $EPOCHREALTIME" >"$native_log.end"
) &
native_build=$!

failed=0
phase "test windows" ctest --preset all -R '^win(32|64)\.' || failed=1
wait "$native_build" || true
read -r native_status native_end <"$native_log.end"
echo "== build native (beside the Windows tests)"
cat "$native_log"
phase_names+=("build native") phase_results+=("$native_status")
phase_times+=("$(awk -v a="$native_start" -v b="$native_end" 'BEGIN { printf "%.1f", b - a }')")
[ "$native_status" = 0 ] || exit 1
phase "test native" ctest --preset all -R '^native\.' || failed=1
exit "$failed"
