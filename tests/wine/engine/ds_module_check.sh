#!/usr/bin/env bash
# Checks the data source module itself, without running it: its architecture, that it
# exports exactly DS_Entry under that plain name, and that it needs no runtime library
# beside it (only DLLs every Windows has).
#   ds_module_check.sh OBJDUMP MODULE FORMAT
set -u
objdump=$1 module=$2 format=$3
failures=0
check() {
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

headers=$("$objdump" -p "$module")
check "file format $format" '"$objdump" -f "$module" | grep -q "file format $format"'

exports=$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p')
check "exports exactly DS_Entry (got: $(echo $exports))" '[ "$exports" = "DS_Entry" ]'

system_dlls='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|COMCTL32|COMDLG32|OLE32|OLEAUT32|msvcrt|WS2_32|VERSION|PSAPI|UxTheme|SETUPAPI|WINSPOOL\.DRV|MSIMG32|MSVFW32)(\.dll|\.DLL)?$'
imports=$(printf '%s\n' "$headers" | sed -n 's/^\s*DLL Name: //p')
bad=$(printf '%s\n' "$imports" | grep -viE "$system_dlls" || true)
check "imports only system DLLs (others: ${bad:-none})" '[ -z "$bad" ]'

echo "$((3 - failures)) passed, $failures failed"
[ $failures -eq 0 ]
