#!/usr/bin/env bash
# Lays what a build tree tests into a Wine prefix as a user's machine would have it:
# - the data source (where the tree builds one): the source in a folder per model under
#   the TWAIN folder, the resource library and the string table in the system directory
#   of the source's architecture, and the forwarding sane.ds for Wine's source manager;
# - the network set-up utility, a 64-bit program (that of a 64-bit tree, or, for a 32-bit
#   tree, that of the 64-bit tree beside it when built): where the data source starts it,
#   under Program Files of the data source's architecture, with its resource library and
#   string table in the 64-bit system directory and the install folder it records
#   addresses in. The test builds go to C:\tanz-test.
#   install.sh PREFIX BUILD_DIR
set -eu
prefix=$1 build=$2
bin=$build/bin
here=$(cd "$(dirname "$0")" && pwd)
ds=$bin/T7310TDS.ds
system64=$prefix/drive_c/windows/system32
programs64="$prefix/drive_c/Program Files"
programs32="$prefix/drive_c/Program Files (x86)"

utility_bin=$bin
[ -f "$utility_bin/T7310NUT.exe" ] || utility_bin=$build/../win64/bin
[ -f "$ds" ] || [ -f "$utility_bin/T7310NUT.exe" ] ||
  { echo "install: neither $ds nor a set-up utility is built (build first)" >&2; exit 1; }

# The set-up utility is started from Program Files as the data source sees it.
utility_programs=$programs64
if [ -f "$ds" ]; then
  # Wine's source manager looks for sources in twain_32, or twain_64 in a 64-bit process.
  case "$("$here/../wine/pe-loader.sh" "$ds")" in
    */wine64) sysdir=$system64 dsmdir=$prefix/drive_c/windows/twain_64 ;;
    *)        sysdir=$prefix/drive_c/windows/syswow64 dsmdir=$prefix/drive_c/windows/twain_32
              utility_programs=$programs32 ;;
  esac
  mkdir -p "$sysdir"
  cp "$bin/T7310RES.dll" "$bin/T7310STR.tbl" "$sysdir/"

  twain="$prefix/drive_c/windows/twain_32"
  for model in ts7310mf ts7315mf cv_x30; do
    mkdir -p "$twain/NORVEL TASCOMI/$model"
    cp "$ds" "$twain/NORVEL TASCOMI/$model/"
  done
  mkdir -p "$dsmdir"
  cp "$bin/sane.ds" "$dsmdir/sane.ds"

  if [ -f "$bin/testvariant/T7310TDS.ds" ]; then
    for folder in ts7310mf ts7315mf cv_x30 TS7315MF-Upper nomodel; do
      mkdir -p "$prefix/drive_c/tanz-test/$folder"
      cp "$bin/testvariant/T7310TDS.ds" "$prefix/drive_c/tanz-test/$folder/"
    done
  fi
fi

# The set-up utility: the data source starts it under the product folder of the first
# model (the first model's device name); the utility keeps its address file in its install
# folder under the 32-bit programs' Program Files folder of a 64-bit system. Its resource
# library, and the string table of each model's copy (named after the model), lie in the
# 64-bit system directory.
if [ -f "$utility_bin/T7310NUT.exe" ]; then
  product="NORVEL TASCOMI/tessaline 7310MF/Scanner"
  mkdir -p "$programs64/$product" "$programs32/$product"
  cp "$utility_bin/T7310NUT.exe" "$utility_programs/$product/"
  if [ -f "$utility_bin/T7310RS6.dll" ]; then
    cp "$utility_bin/T7310RS6.dll" "$utility_bin/T7310STR.tbl" "$system64/"
    for model in T7315 CVX30; do
      cp "$utility_bin/T7310RS6.dll" "$system64/${model}RS6.dll"
      cp "$utility_bin/T7310STR.tbl" "$system64/${model}STR.tbl"
    done
  fi
  if [ -f "$utility_bin/testvariant/T7310NUT.exe" ]; then
    mkdir -p "$prefix/drive_c/tanz-test/utility"
    cp "$utility_bin/testvariant/T7310NUT.exe" "$prefix/drive_c/tanz-test/utility/"
  fi
fi
