#!/usr/bin/env bash
# Prints the Wine loader that runs the given PE file: wine64 for x86_64, wine for i386.
set -u
f=$1
off=$(od -An -tu4 -j60 -N4 "$f" 2>/dev/null | tr -d ' ')
[ -n "$off" ] || { echo "pe-loader: cannot read $f" >&2; exit 2; }
machine=$(od -An -tx2 -j$((off + 4)) -N2 "$f" | tr -d ' ')
case "$machine" in
  8664) echo /usr/lib/wine/wine64 ;;
  014c) echo /usr/lib/wine/wine ;;
  *) echo "pe-loader: unknown machine $machine in $f" >&2; exit 2 ;;
esac
