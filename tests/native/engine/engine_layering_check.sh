#!/bin/sh
# The device back end, the image store, the settings, the filters and the stages know
# nothing of TWAIN or of the application object: none of their files includes anything
# from a twain/, glue/ or app/ folder or names the application object, and none of their
# libraries links a library built from engine/twain, engine/glue or engine/app.
#   engine_layering_check.sh <source dir> <engine_links.txt of the build tree>
set -u
engine="$1/scanner/tanzelot/engine"
links="$2"
lower="device transfer settings filters stages"
failed=0

for folder in $lower; do
  if grep -rnE '#[[:space:]]*include[[:space:]]*["<]([^">]*/)?(twain|glue|app)/' "$engine/$folder"; then
    failed=1
  fi
  if grep -rnwE 'TheApp|CTwainDSApp' "$engine/$folder"; then
    failed=1
  fi
done

if [ ! -s "$links" ]; then
  echo "no link list at $links"
  exit 1
fi
lower_pattern=$(echo "$lower" | tr ' ' '|')
if grep -E "^($lower_pattern) [^ ]+ -> (twain|glue|app) " "$links"; then
  failed=1
fi

[ "$failed" -eq 0 ] && echo "layering kept: $lower"
exit "$failed"
