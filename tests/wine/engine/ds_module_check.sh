#!/usr/bin/env bash
# Checks a shipped module itself, without running it: its architecture, that it exports
# exactly the expected names, that it needs no runtime library beside it (only DLLs every
# Windows has), and that nothing of the test builds reached it: no symbol table, no test
# variable names, no reading of the environment (test variants take their seams from
# there; the product never does).
#   ds_module_check.sh OBJDUMP MODULE FORMAT [EXPORT...]   (default export: DS_Entry)
set -u
objdump=$1 module=$2 format=$3
shift 3
expected_exports=$(printf '%s\n' "${@:-DS_Entry}" | sort | tr '\n' ' ')
failures=0 checks=0
check() {
  checks=$((checks + 1))
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

headers=$("$objdump" -p "$module")
check "file format $format" '"$objdump" -f "$module" | grep -q "file format $format"'

exports=$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
check "exports exactly: $expected_exports(got: $exports)" '[ "$exports" = "$expected_exports" ]'

system_dlls='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|COMCTL32|COMDLG32|OLE32|OLEAUT32|msvcrt|WS2_32|VERSION|PSAPI|UxTheme|SETUPAPI|WINSPOOL\.DRV|MSIMG32|MSVFW32)(\.dll|\.DLL)?$'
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
