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
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../testbed/wine/shipped_module_checks.sh"

headers=$("$objdump" -p "$module")
check "file format $format" '"$objdump" -f "$module" | grep -q "file format $format"'

exports=$(printf '%s\n' "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
check "exports exactly: $expected_exports(got: $exports)" '[ "$exports" = "$expected_exports" ]'

check_system_imports "$headers"
check_nothing_of_test_builds "$objdump" "$module" "$headers"
shipped_report
