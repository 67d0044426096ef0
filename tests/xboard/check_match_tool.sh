#!/bin/bash
# The match tool end to end: two short games against fairymax at once, one
# with each colour from the first opening, the summary lines a reader relies
# on, and a resumed match that finds both games played.
#
#   check_match_tool.sh ZEMBRIT_BINARY WORK_FOLDER
#
# Exit status: 0 passed, 1 failed, 77 skipped (xboard, Xvfb or fairymax missing).
set -u
ZEMBRIT=${1:?usage: check_match_tool.sh ZEMBRIT_BINARY WORK_FOLDER}
WORK=${2:?usage: check_match_tool.sh ZEMBRIT_BINARY WORK_FOLDER}
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$WORK"

output=$("$SOURCE/tools/match.sh" -e "$ZEMBRIT" -n 2 -c 2 -t "-mps 40 -tc 0:20" --game-timeout 600 -w "$WORK")
status=$?
echo "$output"
[ "$status" -eq 77 ] && exit 77
problems=""
[ "$status" -eq 0 ] || problems+=" exit status $status;"
for pattern in \
  '^Game 1 \(zembrit white, opening 1\): [WDL] (1-0|0-1|1/2-1/2) ' \
  '^Game 2 \(zembrit black, opening 1\): [WDL] (1-0|0-1|1/2-1/2) ' \
  '^Result: 2 games in [0-9]+ s, W-D-L [0-2]-[0-2]-[0-2]$' \
  '^Score: [0-9.]+/2 = [0-9.]+ %$' \
  '^Elo: ' \
  '^SPRT elo0 0 elo1 10 alpha 0.05 beta 0.05: LLR -?[0-9.]+ \(bounds -2.94, 2.94\): continue$' \
  '^Ends: 0 abnormal; losses on time: zembrit 0, opponent [0-9]+; [0-9]+ replays'; do
  grep -Eq "$pattern" <<<"$output" || problems+=" no line matching '$pattern';"
done
# W-D-L adds up, and the score is the points of it
read -r w d l < <(sed -n 's/^Result: .* W-D-L \([0-9]*\)-\([0-9]*\)-\([0-9]*\)$/\1 \2 \3/p' <<<"$output")
[ "$((${w:-0} + ${d:-0} + ${l:-0}))" -eq 2 ] || problems+=" W-D-L does not add up to 2;"
grep -q "^Score: $(python3 -c "print(f'{${w:-0} + ${d:-0} / 2:g}')")/2 " <<<"$output" || problems+=" score is not W + D/2;"
# both games started from the first opening of the set
opening=$(head -n 1 "$SOURCE/tests/xboard/openings.fen" | cut -d' ' -f1-4)
for game in 0 1; do
  grep -q "^\[FEN \"$opening " "$WORK/games/$game/games.pgn" 2>/dev/null || problems+=" game $game did not start from the first opening;"
done
# --resume plays nothing when every game is there and sums up the same
again=$("$SOURCE/tools/match.sh" -e "$ZEMBRIT" -n 2 -c 2 -t "-mps 40 -tc 0:20" -w "$WORK" --resume)
[ "$(grep '^Result: ' <<<"$again" | sed 's/ in [0-9]* s//')" = "$(grep '^Result: ' <<<"$output" | sed 's/ in [0-9]* s//')" ] ||
  problems+=" --resume did not sum up the same games;"
if [ -n "$problems" ]; then
  echo "FAIL:$problems"
  exit 1
fi
echo "PASS: the match tool played both colours from one opening and summed up"
