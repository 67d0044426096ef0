#!/bin/bash
# Plays zembrit against fairymax under the real xboard, headless (Xvfb):
# one game of normal chess with zembrit White, one with zembrit Black (on
# two cores, with the table: xboard's "cores 2") and one game of
# knightmate, all three at once (each its own xboard); then one game of each other variant xboard knows by name, three at a time:
# shatranj and nocastle against fairymax, fischerandom and wildcastle
# (which fairymax does not play) against zembrit itself, and "fairy" (the
# nightrider of the settings file) against zembrit itself with xboard's
# legality testing off, as xboard does not know the piece. Fails unless
# every game ends with a normal result: no illegal move, no crash or stall
# of zembrit, no protocol error, no loss on time by zembrit (the opponent's
# is its own affair).
#
# A game that ends because the opponent died (killed by a signal, a broken
# pipe) says nothing about zembrit: it is played again, up to
# MAX_REPLAYS times, and the replays are counted in the summary.
#
#   run_match.sh ZEMBRIT_BINARY [WORK_FOLDER]
#
# MATCH_LENGTH (environment) chooses the control:
#   short  (default) 40 moves in 20 seconds: the test suite's games
#   long   40 moves in 2 minutes ("make match")
#   single one normal-chess game at the short control (no variant games)
# TIME_CONTROL (any xboard time options) overrides the control.
#
# Exit status: 0 passed, 1 failed, 77 skipped (xboard, Xvfb or fairymax missing).
# Installs nothing. Every process it starts is stopped by its own id.
set -u

ZEMBRIT=${1:?usage: run_match.sh ZEMBRIT_BINARY [WORK_FOLDER]}
WORK=${2:-$(mktemp -d /tmp/zembrit-xboard.XXXXXX)}
MATCH_LENGTH=${MATCH_LENGTH:-short}
MAX_REPLAYS=${MAX_REPLAYS:-3}
case "$MATCH_LENGTH" in
  short|single) TIME_CONTROL=${TIME_CONTROL:-"-mps 40 -tc 0:20"}; GAME_TIMEOUT=${GAME_TIMEOUT:-600} ;;
  long) TIME_CONTROL=${TIME_CONTROL:-"-mps 40 -tc 2"}; GAME_TIMEOUT=${GAME_TIMEOUT:-2400} ;;
  *) echo "FAIL: MATCH_LENGTH must be short, long or single"; exit 1 ;;
esac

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

trap stop_started EXIT

start_display "$WORK" || { echo "FAIL: Xvfb did not start (see $WORK/xvfb.log)"; exit 1; }

# play_game NAME SIDE INI [XBOARD_OPTION...]: one game with zembrit on SIDE
# and INI as its settings file; replays a game the opponent spoiled. Prints
# one PASS or FAIL line (plus the result's reason) and returns 0 or 1. With
# OPPONENT=zembrit the opponent is zembrit itself with the same settings;
# XBOARD_TEST_LEGALITY=false turns xboard's move tests off.
play_game() {
  local name=$1 side=$2 ini=$3
  shift 3
  local folder="$WORK/$name" attempt replays=0
  for ((attempt = 0; attempt <= MAX_REPLAYS; attempt++)); do
    rm -rf "$folder"  # xboard appends to the PGN; start every game afresh
    mkdir -p "$folder/home" "$folder/engine" "$folder/opponent"
    write_engine_wrapper "$folder/engine" "$ZEMBRIT"
    [ -n "$ini" ] && printf '%s\n' "$ini" >"$folder/engine/zembrit.ini"
    if [ "${OPPONENT:-}" = zembrit ]; then
      write_opponent_wrapper "$folder/opponent" "$ZEMBRIT"
      [ -n "$ini" ] && printf '%s\n' "$ini" >"$folder/opponent/zembrit.ini"
    fi
    ZEMBRIT_SIDE=$side start_xboard "$folder" 1 "$TIME_CONTROL" "$@"
    if watch_xboard "$folder" "$GAME_TIMEOUT"; then
      if check_game "$name" "$replays"; then return 0; fi
      # A zembrit opponent that dies is a fault of zembrit, not a spoiled game.
      if crashed_engine "$folder/engine" || ! opponent_failed "$folder" "$side" || [ "${OPPONENT:-}" = zembrit ]; then
        return 1
      fi
    elif [ "$XBOARD_OPPONENT_DIED" -ne 1 ] || [ "${OPPONENT:-}" = zembrit ]; then
      echo "FAIL ($name): $XBOARD_VERDICT; see $folder"
      return 1
    fi
    replays=$((replays + 1))
    echo "REPLAY ($name): the opponent died; its logs are kept in $folder.spoiled$replays"
    rm -rf "$folder.spoiled$replays"
    mv "$folder" "$folder.spoiled$replays"
  done
  echo "FAIL ($name): the opponent died in every one of $((MAX_REPLAYS + 1)) attempts"
  return 1
}

# The game must be in the PGN with a decisive or drawn result and a reason
# that is a normal end of a game.
check_game() {
  local name=$1 replays=$2
  local folder="$WORK/$name"
  local problems=""
  if crashed_engine "$folder/engine"; then problems+=" engine crashed;"; fi
  if [ ! -s "$folder/games.pgn" ]; then
    problems+=" no game recorded;"
  else
    grep -q '^\[Result ' "$folder/games.pgn" || problems+=" no result recorded;"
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
  echo "PASS ($name, $replays replays): $(grep -E '^\[(White|Black|Result) ' "$folder/games.pgn" | tr -d '[]"' | paste -sd ' ' -)"
  # The reason of the result (the comments that are not move evaluations).
  grep -o '{[^}]*}' "$folder/games.pgn" | grep -Ev '^\{[-+]?[0-9.#M]+/[0-9]+' | sed 's/^/  /'
  return 0
}

# Each game runs in its own subshell, which stops what it started when it
# ends; the results are collected in GAME.result.
run_game() {
  local name=$1
  (
    STARTED_PIDS=()
    trap stop_started EXIT
    play_game "$@" >"$WORK/$name.result" 2>&1
    echo $? >"$WORK/$name.status"
  ) &
  STARTED_PIDS+=($!)
  GAME_PIDS+=($!)
}

games=(normal-white)
GAME_PIDS=()
run_game normal-white white ""
if [ "$MATCH_LENGTH" != single ]; then
  games+=(normal-black knightmate)
  run_game normal-black black "*use_hashtables 77" -smpCores 2
  run_game knightmate white "*variant_knightmate 1" -variant knightmate
fi
wait "${GAME_PIDS[@]}"
# The other variants, three games at a time like the first ones. The
# setboard feature of a second zembrit is given up front (see tools/match.sh).
if [ "$MATCH_LENGTH" != single ]; then
  games+=(shatranj nocastle fischerandom)
  GAME_PIDS=()
  run_game shatranj black "*variant_shatranj 1" -variant shatranj
  run_game nocastle white "*variant_nocastle 1" -variant nocastle
  OPPONENT=zembrit run_game fischerandom black "*variant_fischerandom 1" -variant fischerandom \
    -firstFeatures setboard=1 -secondFeatures setboard=1
  wait "${GAME_PIDS[@]}"
  games+=(wildcastle fairy)
  GAME_PIDS=()
  OPPONENT=zembrit run_game wildcastle white "*variant_wildcastle 1" -variant wildcastle \
    -firstFeatures setboard=1 -secondFeatures setboard=1
  OPPONENT=zembrit XBOARD_TEST_LEGALITY=false run_game fairy black "*variant_nightrider 1" -variant fairy \
    -firstFeatures setboard=1 -secondFeatures setboard=1
  wait "${GAME_PIDS[@]}"
fi

status=0 replays=0
for name in "${games[@]}"; do
  cat "$WORK/$name.result" 2>/dev/null
  [ "$(cat "$WORK/$name.status" 2>/dev/null)" = 0 ] || status=1
  replays=$((replays + $(grep -c '^REPLAY' "$WORK/$name.result" 2>/dev/null)))
done
echo "xboard match at $TIME_CONTROL: ${#games[@]} games, $replays replayed after the opponent died"
[ "$status" -eq 0 ] && echo "xboard match: all games ended normally (logs in $WORK)"
exit "$status"
