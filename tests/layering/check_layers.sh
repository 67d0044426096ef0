#!/bin/bash
# Fails when an engine library calls a library at its own level or above.
#
#   check_layers.sh NM LEVEL LIBRARY [LEVEL LIBRARY ...]
#
# Each library is given with its level (0 = lowest). A symbol that a library
# leaves undefined must not be defined by another library whose level is the
# same or higher: such a call would need the libraries linked as one group.
set -euo pipefail
nm_tool=$1
shift
levels=()
libs=()
while [ $# -ge 2 ]; do
  levels+=("$1")
  libs+=("$2")
  shift 2
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in "${!libs[@]}"; do
  # Strong global definitions only: inline functions and templates (weak)
  # are defined wherever they are used.
  "$nm_tool" -g --defined-only "${libs[$i]}" | awk 'NF == 3 && $2 ~ /^[TDBRGSC]$/ { print $3 }' | sort -u >"$work/def$i"
  "$nm_tool" -u "${libs[$i]}" | awk '$1 == "U" { print $2 }' | sort -u >"$work/und$i"
done

status=0
for i in "${!libs[@]}"; do
  for j in "${!libs[@]}"; do
    [ "$i" = "$j" ] && continue
    [ "${levels[$j]}" -lt "${levels[$i]}" ] && continue
    calls=$(comm -12 "$work/und$i" "$work/def$j")
    if [ -n "$calls" ]; then
      echo "$(basename "${libs[$i]}") calls $(basename "${libs[$j]}") (level ${levels[$i]} -> ${levels[$j]}):"
      echo "$calls" | sed 's/^/  /'
      status=1
    fi
  done
done
[ $status = 0 ] && echo "every call goes downward (${#libs[@]} libraries)"
exit $status
