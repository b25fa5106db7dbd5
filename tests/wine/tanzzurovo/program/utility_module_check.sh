#!/usr/bin/env bash
# Checks the shipped set-up utility itself, without running it: a 64-bit program whose
# embedded manifest asks for administrator rights and version 6 of the common controls,
# that needs no runtime library beside it (only DLLs every Windows has), and that
# carries nothing of the test build: no symbol table, no test variable names, no reading
# of the environment (the test build takes its seams from there; the product never does).
#   utility_module_check.sh OBJDUMP MODULE
set -u
objdump=$1 module=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../../testbed/wine/shipped_module_checks.sh"

headers=$("$objdump" -p "$module")
check "file format pei-x86-64 (PE32+)" '"$objdump" -f "$module" | grep -q "file format pei-x86-64"'
check "a program, not a library" '! printf "%s\n" "$headers" | sed -n "/^Characteristics/,/^\$/p" | grep -qw DLL'
check "windows subsystem (no console)" 'printf "%s\n" "$headers" | grep -qE "^Subsystem\s+0*2\s"'

manifest=$(python3 "$here/../../../../testbed/wine/pe_manifest.py" "$module" 1 | tr -s ' \t\r\n' ' ')
check "manifest embedded as resource 1" '[ -n "$manifest" ]'
check "manifest asks for administrator rights" \
  'printf "%s" "$manifest" | grep -qE "<requestedExecutionLevel[^>]*level=\"requireAdministrator\""'
check "manifest depends on common controls 6" \
  'printf "%s" "$manifest" | grep -qE "<assemblyIdentity[^>]*name=\"Microsoft.Windows.Common-Controls\"[^>]*version=\"6\.0\.0\.0\""'

check_system_imports "$headers"
check_nothing_of_test_builds "$objdump" "$module" "$headers"
shipped_report
