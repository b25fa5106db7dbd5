#!/usr/bin/env bash
# One Wine test session per build tree and test run:
#   session.sh start DIR PLATFORM BUILD_DIR   fresh prefix, Xvfb on a free display, test install
#   session.sh stop DIR                       stops wineserver and Xvfb, removes the prefix
set -u
cmd=$1 dir=$2
here=$(cd "$(dirname "$0")" && pwd)
wine64=/usr/lib/wine/wine64

stop_session() {
  if [ -d "$dir/prefix" ]; then
    WINEPREFIX=$dir/prefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

start_xvfb() {
  local n
  for n in $(seq 90 250); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && { echo ":$n" >"$dir/display"; return 0; }
      kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null || break
      sleep 0.1
    done
  done
  echo "session: no X display could be started" >&2
  return 1
}

case "$cmd" in
start)
  platform=$3 build=$4
  stop_session
  mkdir -p "$dir"
  if [ "$platform" = win32 ]; then
    # The kernel of some machines runs no 32-bit user code: the 32-bit tests then report
    # themselves as skipped. Anywhere else a missing or broken 32-bit Wine is a failure.
    reason=$("$here/arch32-check.sh")
    case $? in
      0) ;;
      77) echo "$reason" >"$dir/skip"; echo "session: $reason; the 32-bit tests are skipped"; exit 0 ;;
      *) echo "session: $reason" >&2; exit 1 ;;
    esac
  fi
  start_xvfb || exit 1
  export WINEPREFIX=$dir/prefix WINEDEBUG=-all DISPLAY
  DISPLAY=$(cat "$dir/display")
  "$wine64" wineboot -i >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log"; exit 1; }
  /usr/lib/wine/wineserver -p
  "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  "$here/../install/install.sh" "$WINEPREFIX" "$build" || exit 1
  echo "wine session ready: $dir ($platform, display $DISPLAY)"
  ;;
stop)
  stop_session
  ;;
*)
  echo "usage: session.sh start|stop DIR [PLATFORM BUILD_DIR]" >&2
  exit 2
  ;;
esac
