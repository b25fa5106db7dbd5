# Checks every shipped module shares, sourced by the module check scripts: each check
# prints "ok" or "FAIL" with its name; shipped_report ends the script with the count.
#   check NAME EXPRESSION            evaluates EXPRESSION
#   check_system_imports HEADERS     imports only DLLs every Windows has
#   check_nothing_of_test_builds OBJDUMP MODULE HEADERS
#                                    no environment reading, symbol table or test names
failures=0 checks=0
check() {
  checks=$((checks + 1))
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

readonly kSystemDlls='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|COMCTL32|COMDLG32|OLE32|OLEAUT32|msvcrt|WS2_32|VERSION|PSAPI|UxTheme|SETUPAPI|WINSPOOL\.DRV|MSIMG32|MSVFW32|CFGMGR32)(\.dll|\.DLL)?$'

check_system_imports() {
  local imports
  imports=$(printf '%s\n' "$1" | sed -n 's/^\s*DLL Name: //p')
  bad=$(printf '%s\n' "$imports" | grep -viE "$kSystemDlls" || true)
  check "imports only system DLLs (others: ${bad:-none})" '[ -z "$bad" ]'
}

# The test builds take their seams from the environment and carry the seams' names; the
# product does neither.
check_nothing_of_test_builds() {
  local objdump=$1 module=$2 headers=$3
  env_imports=$(printf '%s\n' "$headers" | grep -oE 'GetEnvironmentVariable[AW]?|getenv|_wgetenv' | sort -u | tr '\n' ' ')
  check "reads no environment variable (imports: ${env_imports:-none})" '[ -z "$env_imports" ]'
  symbols=$("$objdump" -t "$module" 2>/dev/null | sed -n '/^SYMBOL TABLE/,$p' | grep -c '^\[' || true)
  check "carries no symbol table (symbols: $symbols)" '[ "$symbols" -eq 0 ]'
  test_names=$(strings -a "$module" | grep -oE 'TANZ_[A-Za-z0-9_]*|[A-Za-z]*ForTests' | sort -u | head -n 5 | tr '\n' ' ')
  check "contains no test variable or seam name (found: ${test_names:-none})" '[ -z "$test_names" ]'
}

shipped_report() {
  echo "$((checks - failures)) passed, $failures failed"
  [ $failures -eq 0 ]
}
