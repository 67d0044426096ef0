#!/bin/bash
# Plays zembrit against fairymax under the real xboard, headless (Xvfb), in
# match mode: two games of normal chess with colours reversed, then one game
# of knightmate, all at 40 moves in 2 minutes. Fails unless every game ends
# with a normal result: no illegal move, no engine crash or stall, no
# protocol error, no loss on time.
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

find_program() {
  command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; }
}
XBOARD=$(find_program xboard)
XVFB=$(find_program Xvfb)
FAIRYMAX=$(find_program fairymax)
if [ -z "$XBOARD" ] || [ -z "$XVFB" ] || [ -z "$FAIRYMAX" ]; then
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

# ---- the display ----
"$XVFB" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
STARTED_PIDS+=($!)
for _ in $(seq 50); do
  [ -s "$WORK/display" ] && break
  sleep 0.2
done
[ -s "$WORK/display" ] || { echo "FAIL: Xvfb did not start (see $WORK/xvfb.log)"; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"

# The engine is started through a wrapper that records its process id, its
# working folder and its exit status, so the watcher below sees a crash at once.
make_wrapper() {
  local folder=$1
  cat >"$folder/engine.sh" <<EOF
#!/bin/bash
cd "$folder"
trap '' INT
exec 3<&0
"$ZEMBRIT" <&3 3<&- &
child=\$!
echo "\$child" >>"$folder/engine.pids"
wait "\$child"
status=\$?
echo "\$child \$status" >>"$folder/engine.status"
exit \$status
EOF
  chmod +x "$folder/engine.sh"
}

# A clean engine exit is 0 ("quit") or 1 (end of input); xboard ends an engine
# that lingers with SIGTERM (143). Anything else is a crash.
crashed_engine() {
  local folder=$1
  [ -f "$folder/engine.status" ] || return 1
  awk '$2 != 0 && $2 != 1 && $2 != 143 { found = 1 } END { exit found ? 0 : 1 }' "$folder/engine.status"
}

# Plays one xboard match; arguments: name, games, timeout, extra xboard options.
play_match() {
  local name=$1 games=$2 limit=$3
  shift 3
  local folder="$WORK/$name"
  rm -rf "$folder"  # xboard appends to the PGN; start every run afresh
  mkdir -p "$folder/home" "$folder/engine" "$folder/opponent"
  make_wrapper "$folder/engine"
  [ -n "${ENGINE_INI:-}" ] && printf '%s\n' "$ENGINE_INI" >"$folder/engine/zembrit.ini"
  (
    cd "$folder" && HOME="$folder/home" exec "$XBOARD" \
      -fcp "$folder/engine/engine.sh" -fd "$folder/engine" \
      -scp "$FAIRYMAX" -sd "$folder/opponent" \
      -mg "$games" $TIME_CONTROL "$@" \
      -sgf "$folder/games.pgn" \
      -debug -nameOfDebugFile "$folder/debug.log" -engineDebugOutput 1 \
      -popupExitMessage false -popupMoveErrors false \
      -autoCallFlag true -testLegality true -testClaims true \
      -xponder -matchPause 1000 -soundProgram "" -saveSettingsOnExit false \
      >"$folder/xboard.out" 2>"$folder/xboard.err"
  ) &
  local xboard_pid=$!
  STARTED_PIDS+=("$xboard_pid")
  local waited=0 verdict=""
  while kill -0 "$xboard_pid" 2>/dev/null; do
    if crashed_engine "$folder/engine"; then
      verdict="engine crashed: $(cat "$folder/engine/engine.status" | tr '\n' ' ')"
      break
    fi
    if [ "$waited" -ge "$limit" ]; then
      verdict="no end after $limit seconds (stall)"
      break
    fi
    sleep 1
    waited=$((waited + 1))
  done
  if [ -n "$verdict" ]; then
    kill "$xboard_pid" 2>/dev/null
    # The engines started by xboard are stopped by their recorded ids.
    local pid
    for pid in $(cat "$folder/engine/engine.pids" 2>/dev/null); do kill "$pid" 2>/dev/null; done
    echo "FAIL ($name): $verdict; see $folder"
    return 1
  fi
  wait "$xboard_pid"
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
    grep -Eiq 'on time|time forfeit|forfeit|illegal|invalid|crash|disconnect|stall' "$folder/games.pgn" &&
      problems+=" abnormal result: $(grep -Eio '\{[^}]*(on time|forfeit|illegal|invalid|crash|disconnect|stall)[^}]*\}' "$folder/games.pgn" | head -n 3 | tr '\n' ' ');"
  fi
  grep -Eq 'Illegal move|illegal move|Protocol error|protocol error' "$folder/xboard.err" &&
    problems+=" xboard reported: $(grep -Ei 'illegal move|protocol error' "$folder/xboard.err" | head -n 3 | tr '\n' ' ');"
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
