#!/usr/bin/env bash
# Sets a fresh Debian 12 machine up (as root; only what is missing), builds every tree,
# and then either runs the demo or every test.
#   tools/bootstrap.sh demo   install, build, run the main job
#   tools/bootstrap.sh test   install, build, run all tests (what CI runs)
set -euo pipefail
mode=${1:-}
case "$mode" in demo|test) ;; *) echo "usage: tools/bootstrap.sh demo|test" >&2; exit 2 ;; esac
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/tools/install-packages.sh"

cd "$top"
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
if [ "$mode" = test ]; then
  cmake --workflow --preset all
else
  cmake --preset all >/dev/null
  cmake --build --preset all
  "$top/tools/demo.sh"
fi
