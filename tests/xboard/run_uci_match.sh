#!/bin/bash
# Plays zembrit in UCI mode against fairymax under the real xboard, headless
# (Xvfb), through Debian's polyglot adapter (xboard speaks xboard to
# polyglot, polyglot speaks UCI to zembrit): four games of normal chess, two
# with zembrit White and two with zembrit Black, all at once. Fails unless
# every game ends normally: no illegal move, no crash or stall of zembrit or
# polyglot, no protocol error, no loss on time by zembrit.
#
# polyglot does not pass xboard's variant on to UCI_Variant (it offers only
# normal chess, and fischerandom for UCI_Chess960), so no variant is played
# here; the variants are checked against Fairy-Stockfish instead
# (tools/uci_movelist_compare.py).
#
#   run_uci_match.sh ZEMBRIT_BINARY [WORK_FOLDER]
#
# TIME_CONTROL (any xboard time options) overrides the control, 40 moves in
# 20 seconds. Exit status: 0 passed, 1 failed, 77 skipped (xboard, Xvfb,
# fairymax or polyglot missing). Every process it starts is stopped by its
# own id.
set -u

ZEMBRIT=${1:?usage: run_uci_match.sh ZEMBRIT_BINARY [WORK_FOLDER]}
WORK=${2:-$(mktemp -d /tmp/zembrit-uci.XXXXXX)}
TIME_CONTROL=${TIME_CONTROL:-"-mps 40 -tc 0:20"}
GAME_TIMEOUT=${GAME_TIMEOUT:-600}
MAX_REPLAYS=${MAX_REPLAYS:-3}

. "$(dirname "$0")/xboard_common.sh"
POLYGLOT=$(find_program polyglot)
if ! find_xboard_programs || [ -z "$POLYGLOT" ]; then
  echo "SKIP: xboard, Xvfb, fairymax and polyglot are needed (apt-get install -y xboard xvfb fairymax polyglot)"
  exit 77
fi
ZEMBRIT=$(cd "$(dirname "$ZEMBRIT")" && pwd)/$(basename "$ZEMBRIT")
[ -x "$ZEMBRIT" ] || { echo "FAIL: no engine at $ZEMBRIT"; exit 1; }

mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
STARTED_PIDS=()
trap stop_started EXIT

start_display "$WORK" || { echo "FAIL: Xvfb did not start (see $WORK/xvfb.log)"; exit 1; }

# write_uci_engine FOLDER: FOLDER/engine.sh (what xboard starts) runs
# polyglot, whose engine is FOLDER/uci/engine.sh, the wrapper that records
# zembrit's own process and exit status. Both record in their folders.
write_uci_engine() {
  local folder=$1
  mkdir -p "$folder/uci"
  write_engine_wrapper "$folder/uci" "$ZEMBRIT"
  cat >"$folder/polyglot.sh" <<EOF2
#!/bin/bash
exec "$POLYGLOT" -noini -log true -lf "$folder/polyglot.log" -ec "$folder/uci/engine.sh" -ed "$folder/uci"
EOF2
  chmod +x "$folder/polyglot.sh"
  write_engine_wrapper "$folder" "$folder/polyglot.sh"
}

# play_game NAME SIDE: one game with zembrit on SIDE; replays a game the
# opponent spoiled. Prints one PASS or FAIL line and returns 0 or 1.
play_game() {
  local name=$1 side=$2
  local folder="$WORK/$name" attempt replays=0
  for ((attempt = 0; attempt <= MAX_REPLAYS; attempt++)); do
    rm -rf "$folder"
    mkdir -p "$folder/home" "$folder/engine" "$folder/opponent"
    write_uci_engine "$folder/engine"
    ZEMBRIT_SIDE=$side start_xboard "$folder" 1 "$TIME_CONTROL"
    if watch_xboard "$folder" "$GAME_TIMEOUT"; then
      if check_game "$name" "$replays"; then return 0; fi
      if zembrit_crashed "$folder" || ! opponent_failed "$folder" "$side"; then return 1; fi
    elif [ "$XBOARD_OPPONENT_DIED" -ne 1 ]; then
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

# zembrit under polyglot, or polyglot itself, ended abnormally.
zembrit_crashed() {
  crashed_engine "$1/engine" || crashed_engine "$1/engine/uci"
}

check_game() {
  local name=$1 replays=$2
  local folder="$WORK/$name"
  local problems=""
  zembrit_crashed "$folder" && problems+=" engine crashed: $(cat "$folder"/engine/engine.status "$folder"/engine/uci/engine.status 2>/dev/null | tr '\n' ' ');"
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
  # polyglot names a move the engine sent that it could not play.
  grep -qi 'illegal move' "$folder/engine/polyglot.log" 2>/dev/null && problems+=" polyglot saw an illegal move;"
  if [ -n "$problems" ]; then
    echo "FAIL ($name):$problems see $folder"
    return 1
  fi
  echo "PASS ($name, $replays replays): $(grep -E '^\[(White|Black|Result) ' "$folder/games.pgn" | tr -d '[]"' | paste -sd ' ' -)"
  grep -o '{[^}]*}' "$folder/games.pgn" | grep -Ev '^\{[-+]?[0-9.#M]+/[0-9]+' | sed 's/^/  /'
  return 0
}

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

games=(uci-white-1 uci-black-1 uci-white-2 uci-black-2)
GAME_PIDS=()
for name in "${games[@]}"; do
  side=white
  [[ "$name" == *black* ]] && side=black
  run_game "$name" "$side"
done
wait "${GAME_PIDS[@]}"

status=0 replays=0
for name in "${games[@]}"; do
  cat "$WORK/$name.result" 2>/dev/null
  [ "$(cat "$WORK/$name.status" 2>/dev/null)" = 0 ] || status=1
  replays=$((replays + $(grep -c '^REPLAY' "$WORK/$name.result" 2>/dev/null)))
done
echo "UCI match through polyglot at $TIME_CONTROL: ${#games[@]} games, $replays replayed after the opponent died"
[ "$status" -eq 0 ] && echo "UCI match: all games ended normally (logs in $WORK)"
exit "$status"
