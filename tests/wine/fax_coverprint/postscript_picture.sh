#!/usr/bin/env bash
# The cover page the program printed on the LPT port, rendered by Ghostscript into a
# picture: the PostScript must be a whole page that an independent reader can draw.
#   postscript_picture.sh POSTSCRIPT PNG
set -u
ps=$1 png=$2
command -v gs >/dev/null || { echo "FAIL: ghostscript (gs) is not installed"; exit 1; }
[ -s "$ps" ] || { echo "FAIL: $ps is missing: run the printer test first"; exit 1; }
mkdir -p "$(dirname "$png")"
rm -f "$png"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -o "$png" "$ps" || { echo "FAIL: gs could not draw $ps"; exit 1; }
[ -s "$png" ] || { echo "FAIL: no picture"; exit 1; }
# The marks must reach below the bottom line (20 of 130 units above the page's lower
# edge, about 130 points on A4): the sender block hangs under it. A page drawn at another
# resolution than the device's loses that part.
bbox=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox "$ps" 2>&1 | grep '^%%BoundingBox:' | head -1)
set -- $bbox
[ $# -eq 5 ] || { echo "FAIL: no marks on the page ($bbox)"; exit 1; }
lowest=$3
[ "$lowest" -lt 130 ] || { echo "FAIL: nothing below the bottom line ($bbox)"; exit 1; }
echo "ok: $png, marks $bbox"
