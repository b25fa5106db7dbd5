#!/bin/sh
# The device back end, the image store, the settings, the filters and the stages know
# nothing of TWAIN or of the application object: none of their files includes anything
# from a twain/, glue/ or app/ folder or names the application object, and none of their
# libraries links a library built from engine/twain, engine/glue or engine/app.
# Inside twain/, a handler header is included only by its own source and by the triplet
# table: what the dispatcher, the states and the transfers share sits in small headers of
# its own, so the handlers do not include one another in a circle.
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

for header in "$engine"/twain/*_handlers.h; do
  name=$(basename "$header")
  case "$name" in
    image_transfer_handlers.h) own="image_transfers.cpp|memory_transfer.cpp" ;;
    *) own="$(basename "$name" .h).cpp" ;;
  esac
  if grep -rlE "#[[:space:]]*include[[:space:]]*\"[^\"]*/twain/$name\"" "$engine" |
     grep -vE "/twain/($own|triplet_table\.cpp)\$"; then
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
