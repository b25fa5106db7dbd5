#!/usr/bin/env bash
# Whether this machine can run the 32-bit Windows programs of a build tree under Wine.
#   arch32-check.sh [WINE_LOADER [KERNEL_PROBE]]  probes this machine (default loader:
#                                       /usr/lib/wine/wine; default probe: a static i386 program)
#   arch32-check.sh decide KERNEL WINE   the decision on given probe outcomes
#   arch32-check.sh outcome PROGRAM...   how one run of PROGRAM ended
#   arch32-check.sh write-probe FILE     writes the i386 probe program
# Exits 0 when 32-bit programs run and the 32-bit Wine loader starts; 77 (skip) only when
# the kernel refuses 32-bit programs (exec format error); 1 when 32-bit Wine is missing
# or broken on a machine that runs 32-bit code, or the probe ends in any other way. The
# reason goes to stdout.
set -u

# A static i386 program of 96 bytes that exits with 42: an ELF header, one loadable
# segment (the whole file at 0x08048000) and "mov eax,1; mov ebx,42; int 0x80" at
# 0x08048054. Nothing it needs can be missing, so the kernel alone decides whether it runs.
write_i386_probe() {
  printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000' >"$1"
  # e_type, e_machine (i386), e_version, e_entry, e_phoff, e_shoff, e_flags, e_ehsize,
  # e_phentsize, e_phnum, e_shentsize, e_shnum, e_shstrndx
  printf '\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000' >>"$1"
  printf '\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000' >>"$1"
  # PT_LOAD: offset 0, vaddr and paddr 0x08048000, sizes 96, flags R+X, align 0x1000
  printf '\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010' >>"$1"
  printf '\140\000\000\000\140\000\000\000\005\000\000\000\000\020\000\000' >>"$1"
  printf '\270\001\000\000\000\273\052\000\000\000\315\200' >>"$1"
  chmod +x "$1"
}
readonly kProbeExit=42

# Runs PROGRAM once (no input, output discarded) and prints how it ended: "exit N",
# "signal N", or "exec-error NAME" when execve failed (ENOEXEC: the kernel does not know
# the format; ENOENT: the file, or the interpreter it names, is missing; EACCES). Bash
# runs it because bash execs without the shell-script fallback of execvp and names a
# refused binary exactly, in the C locale.
outcome() {
  local err rc
  err=$(LC_ALL=C bash -c 'exec "$@" </dev/null >/dev/null' probe "$@" 2>&1)
  rc=$?
  case "$rc:$err" in
    "126:"*"cannot execute binary file: Exec format error"*) echo "exec-error ENOEXEC" ;;
    "126:"*"Permission denied"*) echo "exec-error EACCES" ;;
    "127:"*"No such file or directory"*) echo "exec-error ENOENT" ;;
    *) if [ "$rc" -gt 128 ]; then echo "signal $((rc - 128))"; else echo "exit $rc"; fi ;;
  esac
}

# decide KERNEL WINE: KERNEL is the outcome of the i386 probe, WINE that of
# "WINE_LOADER --version" (ignored when the kernel refuses 32-bit programs).
decide() {
  local kernel=$1 wine=$2
  case "$kernel" in
    "exec-error ENOEXEC")
      echo "this machine's kernel runs no 32-bit programs (exec format error)"
      return 77 ;;
    "exit $kProbeExit") ;;
    *)
      echo "the 32-bit probe program ended unexpectedly ($kernel): cannot tell whether 32-bit programs run"
      return 1 ;;
  esac
  case "$wine" in
    "exit 0")
      echo "32-bit programs run and the 32-bit Wine loader starts"
      return 0 ;;
    "exec-error ENOENT")
      echo "this machine runs 32-bit programs but the 32-bit Wine loader, or a library it needs, is missing (install wine32)"
      return 1 ;;
    *)
      echo "this machine runs 32-bit programs but the 32-bit Wine loader does not start ($wine)"
      return 1 ;;
  esac
}

# check LOADER [KERNEL_PROBE]: probes with the built-in i386 program, or with the given
# one (tests stand in for a kernel that runs or refuses it).
check() {
  local loader=$1 kernel_probe=${2:-} work= kernel wine=
  if [ -z "$kernel_probe" ]; then
    work=$(mktemp -d) || return 1
    kernel_probe=$work/exit$kProbeExit
    write_i386_probe "$kernel_probe"
  fi
  kernel=$(outcome "$kernel_probe")
  [ -n "$work" ] && rm -rf "$work"
  [ "$kernel" = "exit $kProbeExit" ] && wine=$(outcome "$loader" --version)
  decide "$kernel" "$wine"
}

case "${1:-}" in
  decide) decide "$2" "$3" ;;
  outcome) shift; outcome "$@" ;;
  write-probe) write_i386_probe "$2" ;;
  *) check "${1:-/usr/lib/wine/wine}" "${2:-}" ;;
esac
