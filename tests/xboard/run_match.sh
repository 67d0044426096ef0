#!/bin/bash
# Plays zembrit against fairymax under the real xboard, headless (Xvfb), in
# match mode: two games of normal chess with colours reversed, then one game
# of knightmate, all at 40 moves in 2 minutes. Fails unless every game ends
# with a normal result: no illegal move, no engine crash or stall, no
# protocol error, no loss on time by zembrit (the opponent's is its own affair).
#
#   run_match.sh ZEMBRIT_BINARY [WORK_FOLDER]
#
# Exit status: 0 passed, 1 failed, 77 skipped (xboard, Xvfb or fairymax missing).
# Installs nothing. Every process it starts is stopped by its own id.
set -u

ZEMBRIT=${1:?usage: run_match.sh ZEMBRIT_BINARY [WORK_FOLDER]}
WORK=${2:-$(mktemp -d /tmp/zembrit-xboard.XXXXXX)}
MATCH_TIMEOUT=${MATCH_TIMEOUT:-1800}   # seconds for the two-game match
VARIANT_TIMEOUT=${VARIANT_TIMEOUT:-1200}  # seconds for the knightmate game
TIME_CONTROL=${TIME_CONTROL:-"-mps 40 -tc 2"}

. "$(dirname "$0")/xboard_common.sh"
if ! find_xboard_programs; then
  echo "SKIP: xboard, Xvfb and fairymax are needed (apt-get install -y xboard xvfb fairymax)"
  exit 77
fi
ZEMBRIT=$(cd "$(dirname "$ZEMBRIT")" && pwd)/$(basename "$ZEMBRIT")
[ -x "$ZEMBRIT" ] || { echo "FAIL: no engine at $ZEMBRIT"; exit 1; }

mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
STARTED_PIDS=()

stop_started() {
  local pid
  for pid in "${STARTED_PIDS[@]}"; do
    kill "$pid" 2>/dev/null
  done
  sleep 1
  for pid in "${STARTED_PIDS[@]}"; do
    kill -9 "$pid" 2>/dev/null
  done
}
trap stop_started EXIT

start_display "$WORK" || { echo "FAIL: Xvfb did not start (see $WORK/xvfb.log)"; exit 1; }

# Plays one xboard match; arguments: name, games, timeout, extra xboard options.
play_match() {
  local name=$1 games=$2 limit=$3
  shift 3
  local folder="$WORK/$name"
  rm -rf "$folder"  # xboard appends to the PGN; start every run afresh
  mkdir -p "$folder/home" "$folder/engine" "$folder/opponent"
  write_engine_wrapper "$folder/engine" "$ZEMBRIT"
  [ -n "${ENGINE_INI:-}" ] && printf '%s\n' "$ENGINE_INI" >"$folder/engine/zembrit.ini"
  start_xboard "$folder" "$games" "$TIME_CONTROL" "$@"
  if ! watch_xboard "$folder" "$limit"; then
    echo "FAIL ($name): $XBOARD_VERDICT; see $folder"
    return 1
  fi
  check_games "$name" "$games"
}

# Every game must be in the PGN with a decisive or drawn result and a reason
# that is a normal end of a game.
check_games() {
  local name=$1 games=$2
  local folder="$WORK/$name"
  local problems=""
  if crashed_engine "$folder/engine"; then problems+=" engine crashed;"; fi
  if [ ! -s "$folder/games.pgn" ]; then
    problems+=" no games recorded;"
  else
    local played
    played=$(grep -c '^\[Result ' "$folder/games.pgn")
    [ "$played" -eq "$games" ] || problems+=" $played of $games games recorded;"
    grep -q '^\[Result "\*"\]' "$folder/games.pgn" && problems+=" unfinished game;"
    local abnormal
    abnormal=$(abnormal_ends "$folder/games.pgn")
    [ -n "$abnormal" ] && problems+=" abnormal result: $(echo "$abnormal" | head -n 3 | tr '\n' ' ');"
  fi
  local complaints
  complaints=$(xboard_complaints "$folder")
  [ -n "$complaints" ] && problems+=" xboard reported: $complaints;"
  if [ -n "$problems" ]; then
    echo "FAIL ($name):$problems see $folder"
    return 1
  fi
  echo "PASS ($name): $(grep -E '^\[(White|Black|Result) ' "$folder/games.pgn" | tr -d '[]"' | paste -sd ' ' -)"
  # The reason of each result (the comments that are not move evaluations).
  grep -o '{[^}]*}' "$folder/games.pgn" | grep -Ev '^\{[-+]?[0-9.]+/[0-9]+' | sed 's/^/  /'
  return 0
}

status=0
ENGINE_INI="" play_match normal 2 "$MATCH_TIMEOUT" || status=1
ENGINE_INI="*variant_knightmate 1" play_match knightmate 1 "$VARIANT_TIMEOUT" -variant knightmate || status=1
[ "$status" -eq 0 ] && echo "xboard match: all games ended normally (logs in $WORK)"
exit "$status"
