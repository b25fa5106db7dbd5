#!/usr/bin/env bash
# The main job: installs the data source into a fresh Wine prefix and shows, through our
# TWAIN host and Wine's own source manager, the source listed for each of the three
# model folders with its identity.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
session=$(mktemp -d /tmp/tanz-demo.XXXXXX)
trap '"$top/testbed/wine/session.sh" stop "$session/s"' EXIT

# The data source is a 32-bit library; where this machine cannot run 32-bit programs,
# the same sources built for 64 bits stand in.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  platform=win32
else
  platform=win64
  echo "note: this machine runs no 32-bit programs; showing the 64-bit build of the data source"
fi
build=$top/build/$platform

"$top/testbed/wine/session.sh" start "$session/s" "$platform" "$build"
export TANZ_WINE_SESSION=$session/s WINEPREFIX=$session/s/prefix
export WINEDLLOVERRIDES="sane.ds=n;gphoto2.ds=d"
for model in ts7310mf ts7315mf cv_x30; do
  source="C:\\windows\\twain_32\\NORVEL TASCOMI\\$model\\T7310TDS.ds"
  echo
  echo "== data source installed at $source"
  TANZ_SHIM_SOURCE=$source "$top/testbed/wine/wine-run.sh" "$build/bin/tanzhost.exe" list
done
