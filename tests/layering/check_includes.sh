#!/bin/bash
# Fails when a file of an engine layer includes a header of a higher layer or
# of a sibling layer: each group of state and each constant must live where
# its lowest reader can include it.
#
#   check_includes.sh ENGINE_DIR
#
# Layers, lowest first: core (engine/*, but start-up and main), board,
# tables and eval (siblings), search, frontend, app (startup.*, main.cpp).
# engine_state.cpp is the one exception: it holds the storage of every group
# and so includes every group's header.
set -euo pipefail
engine=$(cd "$1" && pwd)

layer_of() {
  case "$1" in
    startup.* | main.cpp) echo "app 5" ;;
    board/*) echo "board 1" ;;
    tables/*) echo "tables 2" ;;
    eval/*) echo "eval 2" ;;
    search/*) echo "search 3" ;;
    frontend/*) echo "frontend 4" ;;
    */*) echo "unknown 9" ;;
    *) echo "core 0" ;;
  esac
}

status=0
count=0
cd "$engine"
while IFS= read -r file; do
  [ "$file" = engine_state.cpp ] && continue
  count=$((count + 1))
  read -r from_name from_level <<<"$(layer_of "$file")"
  while IFS= read -r header; do
    [ -f "$header" ] || continue  # a system or test header
    read -r to_name to_level <<<"$(layer_of "$header")"
    [ "$to_name" = "$from_name" ] && continue
    if [ "$to_level" -ge "$from_level" ]; then
      echo "$file ($from_name) includes $header ($to_name)"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)
[ $status = 0 ] && echo "every include goes downward ($count files)"
exit $status
