#!/usr/bin/env bash
# Checks the shipped fax printer installation helper without running it: architecture,
# exactly its two exports with undecorated names, only system DLLs imported, nothing of
# the test build, and GetNativeSystemInfo not imported (Windows 2000 lacks it: the
# library would not load there; it is looked up at run time instead).
#   drvhelp_module_check.sh OBJDUMP MODULE FORMAT
set -u
objdump=$1 module=$2 format=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../testbed/wine/shipped_module_checks.sh"

headers=$("$objdump" -p "$module")
check "file format $format" '"$objdump" -f "$module" | grep -q "file format $format"'
exports=$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
check "exports exactly DrvUnInstMain drvhelpMain (got: $exports)" '[ "$exports" = "DrvUnInstMain drvhelpMain " ]'
check_system_imports "$headers"
static_native=$(printf '%s\n' "$headers" | grep -cw 'GetNativeSystemInfo' || true)
check "does not import GetNativeSystemInfo" '[ "$static_native" -eq 0 ]'
check_nothing_of_test_builds "$objdump" "$module" "$headers"
shipped_report
