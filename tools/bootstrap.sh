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
for tree in "${trees[@]}"; do
  phase "build $tree" cmake --build --preset all --target "tree_$tree"
done

if [ "$mode" = test ]; then
  # All trees' tests in one run: the Wine tests mostly wait (on Wine, devices and time
  # limits), and the other trees' tests use the cores meanwhile.
  phase test ctest --preset all
else
  phase demo "$top/tools/demo.sh"
fi
