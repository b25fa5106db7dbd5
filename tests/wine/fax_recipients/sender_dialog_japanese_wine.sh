#!/usr/bin/env bash
# The sender dialog's picture under LANG=ja_JP.UTF-8 (ANSI code page 932), where its
# Japanese texts render with the IPA Gothic font.
set -u
session=${TANZ_WINE_SESSION:-}
if [ -n "$session" ] && [ -f "$session/skip" ]; then echo "SKIPPED: $(cat "$session/skip")"; exit 77; fi
export WINEPREFIX=${WINEPREFIX:-$session/prefix}
run=$TANZ_SOURCE_DIR/testbed/wine/wine-run.sh
exe=$TANZ_BUILD_DIR/bin/fax_recipients_sender_dialog_wine_tests.exe
LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$run" "$exe" --gtest_filter=SenderDialogTest.OkCopiesTheFilteredEditsIntoTheSenderBlock
