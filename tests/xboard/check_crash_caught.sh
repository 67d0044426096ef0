#!/bin/bash
# The match check must still catch zembrit's own crash: plays one game with
# an engine command that starts zembrit and kills it with SIGSEGV a few
# seconds into the game, and passes only when run_match.sh fails on it with
# "engine crashed" and without blaming (or replaying for) the opponent.
#
#   check_crash_caught.sh ZEMBRIT_BINARY WORK_FOLDER
#
# Exit status: 0 passed, 1 failed, 77 skipped (xboard, Xvfb or fairymax missing).
set -u
ZEMBRIT=${1:?usage: check_crash_caught.sh ZEMBRIT_BINARY WORK_FOLDER}
WORK=${2:?usage: check_crash_caught.sh ZEMBRIT_BINARY WORK_FOLDER}
ZEMBRIT=$(cd "$(dirname "$ZEMBRIT")" && pwd)/$(basename "$ZEMBRIT")
rm -rf "$WORK"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

# The broken engine keeps its standard input (a background command of a
# script would read /dev/null) and ends with the engine's own status.
cat >"$WORK/crashing-zembrit" <<EOF
#!/bin/bash
exec 3<&0
"$ZEMBRIT" <&3 3<&- &
engine=\$!
(sleep 4; kill -SEGV \$engine) &
wait \$engine
EOF
chmod +x "$WORK/crashing-zembrit"

output=$(MATCH_LENGTH=single GAME_TIMEOUT=120 "$(dirname "$0")/run_match.sh" "$WORK/crashing-zembrit" "$WORK/match")
status=$?
echo "$output"
[ "$status" -eq 77 ] && exit 77
if [ "$status" -ne 1 ]; then echo "FAIL: run_match.sh ended with $status, not 1"; exit 1; fi
if ! grep -q 'engine crashed' <<<"$output"; then echo "FAIL: the crash was not named"; exit 1; fi
if grep -q '^REPLAY' <<<"$output"; then echo "FAIL: zembrit's crash was taken for the opponent's"; exit 1; fi
echo "PASS: zembrit's crash fails the match"
