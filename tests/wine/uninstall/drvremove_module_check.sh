#!/usr/bin/env bash
# Checks the shipped uninstaller without running it: a 64-bit program that asks for
# administrator rights in its manifest, imports only system DLLs and carries nothing of
# the test build.
#   drvremove_module_check.sh OBJDUMP MODULE FORMAT
set -u
objdump=$1 module=$2 format=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../testbed/wine/shipped_module_checks.sh"

headers=$("$objdump" -p "$module")
check "file format $format" '"$objdump" -f "$module" | grep -q "file format $format"'
check "manifest asks for administrator rights" \
  'strings -a "$module" | grep -q "requestedExecutionLevel level=\"requireAdministrator\""'
check "a windowed program" 'printf "%s\n" "$headers" | grep -q "Subsystem.*(Windows GUI)"'
check_system_imports "$headers"
check_nothing_of_test_builds "$objdump" "$module" "$headers"
shipped_report
