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
# tree's build keeps every core busy on its own (for the tests, beside the tests of the tree
# before, see below).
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

# Each tree's tests run on their own (a test that must run alone is alone only within one
# CTest run), and every tree's tests run even when another's fail. The Windows trees come
# first: their tests mostly wait (on Wine, simulated devices and time limits), so the next
# tree builds meanwhile, at the lowest priority, its output shown when it is done. The tree
# with the data source's tests, the longest, goes last of them, beside the longest build
# (the native tree's): the 32-bit one where this machine runs 32-bit programs (its set-up
# flow test also starts the 64-bit tree's set-up utility), else the 64-bit one
# (cmake/Win32Tests.cmake; TANZ_WIN32_TESTS=ON or OFF overrides the probe).
case "${TANZ_WIN32_TESTS:-AUTO}" in
  [Oo][Nn]) win32_runs=1 ;;
  [Oo][Ff][Ff]) win32_runs=0 ;;
  *) probe=0; "$top/testbed/wine/arch32-check.sh" >/dev/null || probe=$?
     win32_runs=$([ $probe = 77 ] && echo 0 || echo 1) ;;
esac
if [ $win32_runs = 1 ]; then windows_order=(win64 win32); else windows_order=(win32 win64); fi
order=()
for tree in "${windows_order[@]}"; do [[ " ${trees[*]} " == *" $tree "* ]] && order+=("$tree"); done
for tree in "${trees[@]}"; do [[ " ${order[*]} " == *" $tree "* ]] || order+=("$tree"); done

failed=0
phase "build ${order[0]}" build_tree "${order[0]}" || exit 1
for i in "${!order[@]}"; do
  next=${order[$((i + 1))]:-}
  if [ -n "$next" ]; then
    log=build/build-$next.log
    build_start=$EPOCHREALTIME
    (
      status=0
      nice -n 19 cmake --build --preset all --target "tree_$next" >"$log" 2>&1 || status=$?
      echo "$status $EPOCHREALTIME" >"$log.end"
    ) &
    build_pid=$!
  fi
  phase "test ${order[$i]}" ctest --preset "${order[$i]}" || failed=1
  if [ -n "$next" ]; then
    wait "$build_pid" || true
    read -r status build_end <"$log.end"
    echo "== build $next (beside the tests above)"
    cat "$log"
    phase_names+=("build $next") phase_results+=("$status")
    phase_times+=("$(awk -v a="$build_start" -v b="$build_end" 'BEGIN { printf "%.1f", b - a }')")
    [ "$status" = 0 ] || exit 1
  fi
done
exit "$failed"
