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
failures=0 checks=0
check() {
  checks=$((checks + 1))
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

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

system_dlls='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|COMCTL32|COMDLG32|OLE32|OLEAUT32|msvcrt|WS2_32|VERSION|SETUPAPI|UxTheme)(\.dll|\.DLL)?$'
imports=$(printf '%s\n' "$headers" | sed -n 's/^\s*DLL Name: //p')
bad=$(printf '%s\n' "$imports" | grep -viE "$system_dlls" || true)
check "imports only system DLLs (others: ${bad:-none})" '[ -z "$bad" ]'

env_imports=$(printf '%s\n' "$headers" | grep -oE 'GetEnvironmentVariable[AW]?|getenv|_wgetenv' | sort -u | tr '\n' ' ')
check "reads no environment variable (imports: ${env_imports:-none})" '[ -z "$env_imports" ]'

symbols=$("$objdump" -t "$module" 2>/dev/null | sed -n '/^SYMBOL TABLE/,$p' | grep -c '^\[' || true)
check "carries no symbol table (symbols: $symbols)" '[ "$symbols" -eq 0 ]'

test_names=$(strings -a "$module" | grep -oE 'TANZ_[A-Za-z0-9_]*|[A-Za-z]*ForTests' | sort -u | head -n 5 | tr '\n' ' ')
check "contains no test variable or seam name (found: ${test_names:-none})" '[ -z "$test_names" ]'

echo "$((checks - failures)) passed, $failures failed"
[ $failures -eq 0 ]
