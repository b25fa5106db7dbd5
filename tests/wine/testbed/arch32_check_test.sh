#!/usr/bin/env bash
# Whether the 32-bit tests run, skip or fail (testbed/wine/arch32-check.sh): they skip
# (77) only when the kernel refuses 32-bit programs with an exec format error, and fail
# when 32-bit Wine is missing or broken on a machine that runs them, or when the probe
# ends in any other way.
#   arch32_check_test.sh CHECK_SCRIPT
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passed=0

# expect NAME WANTED-EXIT COMMAND...: the command's exit code.
expect() {
  local name=$1 want=$2 out rc
  shift 2
  out=$("$@" 2>&1)
  rc=$?
  if [ "$rc" = "$want" ]; then
    echo "ok   $name"
    passed=$((passed + 1))
  else
    printf 'FAIL %s: exit %s, want %s\n  output: %s\n' "$name" "$rc" "$want" "$out"
    failures=$((failures + 1))
  fi
}
# expect_text NAME WANTED COMMAND...: the command's output.
expect_text() {
  local name=$1 want=$2 out
  shift 2
  out=$("$@" 2>&1)
  if [ "$out" = "$want" ]; then
    echo "ok   $name"
    passed=$((passed + 1))
  else
    printf 'FAIL %s\n  got:  %s\n  want: %s\n' "$name" "$out" "$want"
    failures=$((failures + 1))
  fi
}

# 1. The decision on the probes' outcomes.
# the kernel refuses 32-bit programs: skip, whatever the loader would do
expect "refused by the kernel: skip" 77 bash "$check" decide "exec-error ENOEXEC" ""
expect "refused by the kernel, loader never asked: skip" 77 bash "$check" decide "exec-error ENOEXEC" "exit 0"
# the kernel runs them: the loader decides
expect "32-bit programs and Wine run" 0 bash "$check" decide "exit 42" "exit 0"
expect "Wine loader missing: fail" 1 bash "$check" decide "exit 42" "exec-error ENOENT"
expect "Wine loader fails: fail" 1 bash "$check" decide "exit 42" "exit 1"
expect "Wine loader crashes: fail" 1 bash "$check" decide "exit 42" "signal 11"
expect "Wine loader of a foreign format: fail" 1 bash "$check" decide "exit 42" "exec-error ENOEXEC"
expect "Wine loader not executable: fail" 1 bash "$check" decide "exit 42" "exec-error EACCES"
# any other end of the probe tells nothing: fail
expect "probe missing: fail" 1 bash "$check" decide "exec-error ENOENT" "exit 0"
expect "probe not executable (noexec folder): fail" 1 bash "$check" decide "exec-error EACCES" "exit 0"
expect "probe crashed: fail" 1 bash "$check" decide "signal 11" "exit 0"
expect "probe ran but not to its end: fail" 1 bash "$check" decide "exit 0" "exit 0"
expect_text "the skip names the exec format error" \
  "this machine's kernel runs no 32-bit programs (exec format error)" bash "$check" decide "exec-error ENOEXEC" ""

# 2. How a run ended, from real runs on this machine.
printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\000\000' >"$work/unknown-format"
chmod +x "$work/unknown-format"
printf 'not a program\n' >"$work/not-executable"
expect_text "exit code" "exit 3" bash "$check" outcome sh -c 'exit 3'
expect_text "signal" "signal 11" bash "$check" outcome sh -c 'kill -SEGV $$'
expect_text "format the kernel refuses" "exec-error ENOEXEC" bash "$check" outcome "$work/unknown-format"
expect_text "missing program" "exec-error ENOENT" bash "$check" outcome "$work/missing"
expect_text "file without execute permission" "exec-error EACCES" bash "$check" outcome "$work/not-executable"

# 3. The whole check, with stand-ins for the kernel's answer and for the loader.
printf '#!/bin/sh\nexit 42\n' >"$work/runs"
printf '#!/bin/sh\necho wine-8.0\n' >"$work/wine-ok"
printf '#!/bin/sh\necho "wine: could not load kernel32.dll" >&2\nexit 1\n' >"$work/wine-broken"
chmod +x "$work/runs" "$work/wine-ok" "$work/wine-broken"
expect "kernel refuses, loader fine: skip" 77 bash "$check" "$work/wine-ok" "$work/unknown-format"
expect "kernel refuses, loader missing: skip" 77 bash "$check" "$work/missing" "$work/unknown-format"
expect "kernel runs, loader fine: run" 0 bash "$check" "$work/wine-ok" "$work/runs"
expect "kernel runs, loader missing: fail" 1 bash "$check" "$work/missing" "$work/runs"
expect "kernel runs, loader broken: fail" 1 bash "$check" "$work/wine-broken" "$work/runs"
expect "kernel runs, loader of a foreign format: fail" 1 bash "$check" "$work/unknown-format" "$work/runs"

# 4. The built-in probe on this machine: an i386 program that either runs to its exit
#    code or is refused with an exec format error, and the check that follows from it.
bash "$check" write-probe "$work/probe"
header() { od -An -tx1 -N20 "$1" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }
# magic, 32-bit, little-endian, version 1; an executable for machine 3 (i386)
expect_text "the probe is an i386 ELF executable" "7f 45 4c 46 01 01 01 00 00 00 00 00 00 00 00 00 02 00 03 00" \
  header "$work/probe"
probe=$(bash "$check" outcome "$work/probe")
machine=$(bash "$check")
machine_rc=$?
echo "     this machine: probe $probe; check: $machine (exit $machine_rc)"
case "$probe" in
  "exec-error ENOEXEC") expect "this machine refuses 32-bit programs: skip" 77 bash "$check" ;;
  "exit 42")
    if [ "$(bash "$check" outcome /usr/lib/wine/wine --version)" = "exit 0" ]; then
      expect "this machine runs 32-bit programs and Wine: run" 0 bash "$check"
    else
      expect "this machine runs 32-bit programs, Wine does not start: fail" 1 bash "$check"
    fi ;;
  *) echo "FAIL the probe neither ran nor was refused: $probe"; failures=$((failures + 1)) ;;
esac

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
