#!/usr/bin/env bash
# Lays the data source of a build tree into a Wine prefix as a user's machine would have
# it: the source in a folder per model under the TWAIN folder, the resource library and
# the string table in the system directory of the source's architecture, and the
# forwarding sane.ds for Wine's source manager; the network set-up utility (64-bit trees)
# where the data source starts it, with its resource library in the system directory and
# the install folder it records addresses in. The test builds go to C:\tanz-test.
#   install.sh PREFIX BUILD_DIR
set -eu
prefix=$1 build=$2
bin=$build/bin
here=$(cd "$(dirname "$0")" && pwd)
ds=$bin/T7310TDS.ds
[ -f "$ds" ] || { echo "install: $ds is missing (build first)" >&2; exit 1; }

# Wine's source manager looks for sources in twain_32, or twain_64 in a 64-bit process.
case "$("$here/../wine/pe-loader.sh" "$ds")" in
  */wine64) sysdir=$prefix/drive_c/windows/system32 dsmdir=$prefix/drive_c/windows/twain_64 ;;
  *)        sysdir=$prefix/drive_c/windows/syswow64 dsmdir=$prefix/drive_c/windows/twain_32 ;;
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

# The set-up utility: the data source starts it from the Program Files folder of its own
# architecture, under the product folder of the first model (the first model's device
# name); the utility, a 64-bit program, keeps its address file in its install folder under
# the 32-bit programs' Program Files folder of a 64-bit system.
if [ -f "$bin/T7310NUT.exe" ]; then
  product="NORVEL TASCOMI/tessaline 7310MF/Scanner"
  mkdir -p "$prefix/drive_c/Program Files/$product" "$prefix/drive_c/Program Files (x86)/$product"
  cp "$bin/T7310NUT.exe" "$prefix/drive_c/Program Files/$product/"
  if [ -f "$bin/T7310RS6.dll" ]; then cp "$bin/T7310RS6.dll" "$sysdir/"; fi
fi
# The other models' utilities (a copy named after the model) find the same stand-in
# resource library and string table under their own model's names.
if [ -f "$bin/T7310RS6.dll" ]; then
  for model in T7315 CVX30; do
    cp "$bin/T7310RS6.dll" "$sysdir/${model}RS6.dll"
    cp "$bin/T7310STR.tbl" "$sysdir/${model}STR.tbl"
  done
fi
if [ -f "$bin/testvariant/T7310NUT.exe" ]; then
  mkdir -p "$prefix/drive_c/tanz-test/utility"
  cp "$bin/testvariant/T7310NUT.exe" "$prefix/drive_c/tanz-test/utility/"
fi
