#!/usr/bin/env bash
# The cover-sheet page's picture under LANG=ja_JP.UTF-8 (ANSI code page 932), where its
# Japanese labels render with the IPA Gothic font; the pictures go to a folder of their
# own (screenshots/ja/...), beside those of the default locale.
set -u
session=${TANZ_WINE_SESSION:-}
if [ -n "$session" ] && [ -f "$session/skip" ]; then echo "SKIPPED: $(cat "$session/skip")"; exit 77; fi
export WINEPREFIX=${WINEPREFIX:-$session/prefix}
run=$TANZ_SOURCE_DIR/testbed/wine/wine-run.sh
exe=$TANZ_BUILD_DIR/bin/fax_recipients_cover_page_wine_tests.exe
picture=$TANZ_BUILD_DIR/screenshots/ja/CoverPageTest/style-1.png
rm -f "$picture"
TANZ_SCREENSHOT_DIR="Z:${TANZ_BUILD_DIR//\//\\}\\screenshots\\ja" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
  "$run" "$exe" --gtest_filter=CoverPageTest.PreviewStoresThePaperOutlineFittedIntoItsControl || exit 1
[ -s "$picture" ] || { echo "no picture at $picture"; exit 1; }
echo "picture: $picture"
