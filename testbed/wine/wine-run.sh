#!/usr/bin/env bash
# Runs one Windows program of this build under Wine, inside the current test session
# (prefix and X display prepared by session.sh). Used as CMake's cross-compiling emulator.
set -u
exe=$1; shift
session=${TANZ_WINE_SESSION:-}
if [ -n "$session" ]; then
  if [ -f "$session/skip" ]; then
    echo "SKIPPED: $(cat "$session/skip")"
    exit 77
  fi
  export WINEPREFIX=${WINEPREFIX:-$session/prefix}
  # The session's display, also where the caller has one of its own.
  if [ -f "$session/display" ]; then
    DISPLAY=$(cat "$session/display"); export DISPLAY
  fi
fi
export WINEDEBUG=${WINEDEBUG:--all}
here=$(cd "$(dirname "$0")" && pwd)
loader=$("$here/pe-loader.sh" "$exe") || exit 2
exec "$loader" "$exe" "$@"
