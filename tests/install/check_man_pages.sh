#!/bin/sh
# Renders every man page with groff's man macros and every warning switched
# on; any diagnostic fails. Exit 77 (skipped) without groff.
# usage: check_man_pages.sh DOC_DIR
command -v groff >/dev/null || { echo "groff is not installed"; exit 77; }
fail=0
for page in "$1"/*.6; do
  warnings=$(groff -man -ww -Tutf8 -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page"
    echo "$warnings"
    fail=1
  fi
done
exit $fail
