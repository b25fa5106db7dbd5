#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when something is
# missing, and the locales the tests switch to.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
          g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
          wine wine64 wine32:i386 xvfb xauth locales snmpd libvips-dev pkg-config
          libtiff-tools   # tiffinfo: the independent reader of the TIFF files tests write
          fonts-ipafont-gothic  # Japanese dialog texts under Wine (else digits and kana show as boxes)
          ghostscript)  # draws the PostScript the cover-sheet program prints on a test printer

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Locales that tests switch Wine to (ANSI code page 932, decimal comma).
for loc in ja_JP.UTF-8 de_DE.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qix "${loc/UTF-8/utf8}"; then
    sed -i "s/^# *\(${loc} UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${loc} UTF-8" /etc/locale.gen || echo "${loc} UTF-8" >> /etc/locale.gen
    need_gen=1
  fi
done
if [ "${need_gen:-0}" = 1 ]; then locale-gen >/dev/null; fi
