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

# Programs the session's tests started and left running (a simulated device or agent of a
# test that was killed at its time-out): they carry the session in their environment.
# The caller (the demo, say) may carry it too: this script and its callers are spared.
stop_leftovers() {
  local environ pid command spared=" " p=$$
  while [ -n "$p" ] && [ "$p" -gt 1 ]; do
    spared+="$p "
    p=$(sed 's/.*) [A-Za-z] \([0-9]*\).*/\1/' "/proc/$p/stat" 2>/dev/null)
  done
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}; pid=${pid%/environ}
    [[ $spared == *" $pid "* ]] && continue
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "TANZ_WINE_SESSION=$dir" || continue
    command=$({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)
    kill "$pid" 2>/dev/null && echo "session: stopped $command(pid $pid), left running"
  done
}

stop_session() {
  unset TANZ_WINE_SESSION
  if [ -d "$dir/prefix" ]; then
    WINEPREFIX=$dir/prefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  fi
  stop_leftovers
  if [ -f "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

# A free display: one with neither a lock file nor a socket. Sessions that start at the same
# time may pick the same number; the X server's lock file decides (it is made atomically and
# holds the owner's pid), and the loser tries the next number. (Xvfb's own -displayfd choice
# is not used: it goes by sockets, and abstract sockets are private to a network namespace,
# so sessions in different namespaces took the same display.)
start_xvfb() {
  local n pid owner
  for n in $(seq 90 250); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      owner=$(cat "/tmp/.X$n-lock" 2>/dev/null | tr -dc 0-9)
      if [ -e "/tmp/.X11-unix/X$n" ] && [ "$owner" = "$pid" ]; then
        echo "$pid" >"$dir/xvfb.pid"
        echo ":$n" >"$dir/display"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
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
  # Debian's Wine boots a prefix with an empty Fonts folder: without Wine's own fonts
  # (Marlett above all) every title bar shows its buttons as the letters "0 1 r", and
  # Tahoma, which the dialogs' "MS Shell Dlg" stands for, falls back to another face.
  # Each process reads the folder when it starts, so the programs below see them.
  fonts=$(dirname "$wine64")/../../share/wine/fonts
  if [ -d "$fonts" ]; then
    cp -n "$fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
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
