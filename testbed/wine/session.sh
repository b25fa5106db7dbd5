#!/usr/bin/env bash
# One Wine test session per build tree and test run:
#   session.sh start DIR PLATFORM BUILD_DIR   fresh prefix, Xvfb on a free display, test install
#   session.sh stop DIR                       stops wineserver and Xvfb, removes the prefix
# One persistent wine server serves the whole session: a server that quits when its last
# program ends would boot Wine's services again for each test (seconds every time). The
# stop fails when the session's server did not last the run.
set -u
# The prefix boots in the locale the tests run in (cmake/Testing.cmake), whatever the caller's.
export LANG=C.UTF-8
unset LC_ALL LANGUAGE
cmd=$1 dir=$2
here=$(cd "$(dirname "$0")" && pwd)
wine64=/usr/lib/wine/wine64

# The wine server of the session's prefix (its working folder is named after the
# prefix's device and inode), if one runs.
server_pid() {
  local dev ino id p
  read -r dev ino < <(stat -c '%D %i' "$dir/prefix" 2>/dev/null) || return 1
  id=$(printf 'server-%x-%x' "$((16#$dev))" "$ino")
  for p in $(pgrep -x 'wineserver(64)?'); do
    case $(readlink "/proc/$p/cwd" 2>/dev/null) in */"$id") echo "$p"; return 0 ;; esac
  done
  return 1
}

stop_session() {
  if [ -d "$dir/prefix" ]; then
    WINEPREFIX=$dir/prefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

# Xvfb picks a free display itself (-displayfd): sessions that start at the same time
# would otherwise both find the same number free, and one would then use (and at its stop
# end) the other's server.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display.number" >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  local number
  for _ in $(seq 100); do
    # The number is complete once its line has ended.
    if read -r number <"$dir/display.number" 2>/dev/null && [ -n "$number" ]; then
      echo ":$number" >"$dir/display"
      return 0
    fi
    kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "session: no X display could be started" >&2
  cat "$dir/xvfb.log" >&2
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
  # The persistent server first: one started later would find the boot's server running,
  # which quits a few seconds after the last program. It keeps none of our output open
  # (CTest waits for the output of the test that starts the session to close).
  # Wine's first boot of a prefix has failed now and then on a loaded machine ("Application
  # could not be started ... ShellExecuteEx failed", from a helper program it starts); a
  # second boot in a fresh prefix is tried before the session counts as broken.
  # The first program started in an empty prefix makes Wine set the prefix up and boot it
  # (with the service manager) before it runs; an explicit "wineboot -i" is a second
  # program that starts a second service manager beside the first one. Each then holds
  # half of the prefix's services: a service's process reports to the other manager, so
  # starting the Spooler failed with 1053 after 10 s, or with 1055 while the second
  # manager waited for its device host for good. A trivial program boots it once.
  boot_prefix() {
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
    "$wine64" cmd.exe /c exit >"$dir/wineboot.log" 2>&1 && [ -d "$WINEPREFIX/drive_c/windows/system32" ]
  }
  if ! boot_prefix; then
    echo "session: the first boot of the prefix failed; its log:"
    cat "$dir/wineboot.log"
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    boot_prefix || { cat "$dir/wineboot.log"; exit 1; }
  fi
  server_pid >"$dir/server.pid" || { echo "session: no wine server runs for $WINEPREFIX"; exit 1; }
  # A program that uses the session's desktop for the whole run, reading a pipe nobody
  # writes: Wine ends the desktop process a second after the last program that used it,
  # and a program that starts meanwhile waits up to 10 s for a new one.
  mkfifo "$dir/desktop-user"
  "$wine64" cmd.exe /k <>"$dir/desktop-user" >/dev/null 2>&1 &
  # That program makes no window, so Wine would start the desktop process for the first
  # test that does, and the desktop would inherit that test's output, which CTest then
  # waits on until its time-out. A program with a (hidden) window starts it here instead.
  "$wine64" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
  "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  # No window manager runs on the session's display: Wine would wait 2 s for one to withdraw
  # each window it hides or destroys.
  "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$here/../install/install.sh" "$WINEPREFIX" "$build" || exit 1
  echo "wine session ready: $dir ($platform, display $DISPLAY)"
  ;;
stop)
  lasted=yes
  if [ -f "$dir/server.pid" ] && [ "$(server_pid)" != "$(cat "$dir/server.pid")" ]; then lasted=no; fi
  stop_session
  if [ "$lasted" = no ]; then
    echo "session: the wine server started with the session did not last until its end"
    exit 1
  fi
  ;;
*)
  echo "usage: session.sh start|stop DIR [PLATFORM BUILD_DIR]" >&2
  exit 2
  ;;
esac
