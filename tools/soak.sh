#!/bin/bash
# Long unattended runs of zembrit (not part of CI).
#
#   tools/soak.sh [ZEMBRIT_BINARY]        (default: build/zembrit)
#
# 1. An "everplay" series: the engine plays itself at a small fixed depth
#    game after game in one process; the script stops it after a fixed
#    number of games. Resident memory is sampled when the first game starts
#    and after every game; it must not grow from the first game to the last.
# 2. A long xboard match against fairymax (headless, under Xvfb): every game
#    must end normally (no illegal move, no loss on time, no crash or stall).
#    xboard starts the engine anew for each game (reuse=0), so the resident
#    size of each game's engine process is sampled at its start and end.
#
# Settings (environment):
#   SOAK_GAMES=100         everplay games
#   SOAK_DEPTH=4           everplay search depth ("sd")
#   SOAK_SERIES_WORD=e     e (160 engine moves a game), e60, e16 or e2
#   SOAK_EVERPLAY_TIMEOUT=3600   seconds allowed for the whole series
#   SOAK_MATCH_GAMES=10    xboard games (0 skips the match)
#   SOAK_TC="-mps 40 -tc 1 -inc 0"   xboard time control
#   SOAK_MATCH_TIMEOUT=7200      seconds allowed for the whole match
#   SOAK_WORK=folder       where the logs go (default: a new folder in /tmp)
#
# Exit status 0 when both parts passed, 1 otherwise. Every process the
# script starts is stopped by its own id.
set -u

ZEMBRIT=${1:-build/zembrit}
GAMES=${SOAK_GAMES:-100}
DEPTH=${SOAK_DEPTH:-4}
SERIES_WORD=${SOAK_SERIES_WORD:-e}
EVERPLAY_TIMEOUT=${SOAK_EVERPLAY_TIMEOUT:-3600}
MATCH_GAMES=${SOAK_MATCH_GAMES:-10}
TC=${SOAK_TC:-"-mps 40 -tc 1 -inc 0"}
MATCH_TIMEOUT=${SOAK_MATCH_TIMEOUT:-7200}
WORK=${SOAK_WORK:-$(mktemp -d /tmp/zembrit-soak.XXXXXX)}

[ -x "$ZEMBRIT" ] || { echo "no engine at $ZEMBRIT (build it first: make build)"; exit 1; }
ZEMBRIT=$(cd "$(dirname "$ZEMBRIT")" && pwd)/$(basename "$ZEMBRIT")
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

STARTED_PIDS=()
stop_started() {
  local pid
  for pid in "${STARTED_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  sleep 1
  for pid in "${STARTED_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null; done
}
trap stop_started EXIT

# Resident size of a process in KiB (empty when it has ended).
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }

# Points scored so far in the everplay series: every finished game adds one
# point in total, and each computation prints the running score.
everplay_games() {
  grep -ao 'Everplay score - white: *[0-9.]* *black: *[0-9.]*' "$1" | tail -n 1 |
    awk '{ printf "%d\n", $5 + $7 + 0.5 }'
}

# ---------------------------------------------------------------------------
# 1. everplay series
# ---------------------------------------------------------------------------
soak_everplay() {
  local folder="$WORK/everplay"
  mkdir -p "$folder"
  printf 'sd %d\n%s\n' "$DEPTH" "$SERIES_WORD" >"$folder/input"
  echo "everplay: $GAMES games at depth $DEPTH (word \"$SERIES_WORD\"), logs in $folder"
  (cd "$folder" && exec "$ZEMBRIT" <"$folder/input" >"$folder/output" 2>"$folder/stderr") &
  local pid=$!
  STARTED_PIDS+=("$pid")

  local start=$SECONDS rss_first="" rss_last="" games=0 last_games=-1 samples=""
  while kill -0 "$pid" 2>/dev/null; do
    games=$(everplay_games "$folder/output")
    games=${games:-0}
    if [ -z "$rss_first" ] && grep -aq 'Everplay score' "$folder/output"; then
      rss_first=$(rss_kib "$pid")
      samples="$rss_first"
    fi
    if [ "$games" -ne "$last_games" ] && [ -n "$rss_first" ]; then
      rss_last=$(rss_kib "$pid")
      [ "$games" -gt 0 ] && samples+=" $rss_last"
      last_games=$games
    fi
    [ "$games" -ge "$GAMES" ] && break
    if [ $((SECONDS - start)) -ge "$EVERPLAY_TIMEOUT" ]; then
      echo "everplay: FAIL: only $games of $GAMES games after $EVERPLAY_TIMEOUT s"
      kill "$pid" 2>/dev/null
      return 1
    fi
    sleep 0.5
  done

  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "everplay: FAIL: the engine ended by itself (status $?) after $games games; see $folder"
    return 1
  fi
  rss_last=$(rss_kib "$pid")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local score
  score=$(grep -ao 'Everplay score - white: *[0-9.]* *black: *[0-9.]*' "$folder/output" | tail -n 1)
  echo "everplay: $games games in $((SECONDS - start)) s; last line: $score"
  echo "everplay: resident memory (KiB) at the first game: $rss_first, after the last: $rss_last"
  echo "everplay: samples after each game (KiB): $samples"
  if grep -aqE 'ERROR|runtime error|Assertion' "$folder/output" "$folder/stderr"; then
    echo "everplay: FAIL: error output; see $folder"
    return 1
  fi
  if [ -n "$rss_first" ] && [ -n "$rss_last" ] && [ "$rss_last" -gt $((rss_first + 1024)) ]; then
    echo "everplay: FAIL: resident memory grew by $((rss_last - rss_first)) KiB"
    return 1
  fi
  echo "everplay: PASS"
  return 0
}

# ---------------------------------------------------------------------------
# 2. xboard match against fairymax
# ---------------------------------------------------------------------------
find_program() { command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; }; }

soak_match() {
  local folder="$WORK/match"
  local xboard xvfb fairymax
  xboard=$(find_program xboard)
  xvfb=$(find_program Xvfb)
  fairymax=$(find_program fairymax)
  if [ -z "$xboard" ] || [ -z "$xvfb" ] || [ -z "$fairymax" ]; then
    echo "match: SKIP: needs xboard, Xvfb and fairymax (apt-get install -y xboard xvfb fairymax)"
    return 0
  fi
  rm -rf "$folder"
  mkdir -p "$folder/home" "$folder/engine" "$folder/opponent"
  echo "match: $MATCH_GAMES games against fairymax at $TC, logs in $folder"

  "$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
  STARTED_PIDS+=($!)
  local i
  for i in $(seq 50); do
    [ -s "$folder/display" ] && break
    sleep 0.2
  done
  [ -s "$folder/display" ] || { echo "match: FAIL: Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$folder/display")"

  # The engine runs under a wrapper that records its id, its resident size
  # every second (the first sample once the engine has started up, three
  # seconds in, and the last one) and its exit status.
  cat >"$folder/engine/engine.sh" <<EOF
#!/bin/bash
cd "$folder/engine"
trap '' INT
exec 3<&0
"$ZEMBRIT" <&3 3<&- &
child=\$!
echo "\$child" >>"$folder/engine/engine.pids"
(
  first=""
  seconds=0
  while [ -r /proc/\$child/status ]; do
    kib=\$(awk '/^VmRSS:/ { print \$2 }' /proc/\$child/status 2>/dev/null)
    seconds=\$((seconds + 1))
    if [ -n "\$kib" ] && [ "\$seconds" -ge 3 ]; then
      [ -z "\$first" ] && first=\$kib
      last=\$kib
    fi
    sleep 1
  done
  echo "\$child \${first:-?} \${last:-?}" >>"$folder/engine/engine.rss"
) &
wait "\$child"
status=\$?
echo "\$child \$status" >>"$folder/engine/engine.status"
exit \$status
EOF
  chmod +x "$folder/engine/engine.sh"

  (
    cd "$folder" && HOME="$folder/home" exec "$xboard" \
      -fcp "$folder/engine/engine.sh" -fd "$folder/engine" \
      -scp "$fairymax" -sd "$folder/opponent" \
      -mg "$MATCH_GAMES" $TC \
      -sgf "$folder/games.pgn" \
      -debug -nameOfDebugFile "$folder/debug.log" -engineDebugOutput 1 \
      -popupExitMessage false -popupMoveErrors false \
      -autoCallFlag true -testLegality true -testClaims true \
      -xponder -matchPause 1000 -soundProgram "" -saveSettingsOnExit false \
      >"$folder/xboard.out" 2>"$folder/xboard.err"
  ) &
  local xboard_pid=$!
  STARTED_PIDS+=("$xboard_pid")
  local start=$SECONDS verdict=""
  while kill -0 "$xboard_pid" 2>/dev/null; do
    # A clean engine end is 0 ("quit"), 1 (end of input) or 143 (xboard's SIGTERM).
    if [ -f "$folder/engine/engine.status" ] &&
       awk '$2 != 0 && $2 != 1 && $2 != 143 { f = 1 } END { exit f ? 0 : 1 }' "$folder/engine/engine.status"; then
      verdict="engine crashed: $(tr '\n' ' ' <"$folder/engine/engine.status")"
      break
    fi
    if [ $((SECONDS - start)) -ge "$MATCH_TIMEOUT" ]; then
      verdict="no end after $MATCH_TIMEOUT s"
      break
    fi
    sleep 2
  done
  if [ -n "$verdict" ]; then
    kill "$xboard_pid" 2>/dev/null
    local pid
    for pid in $(cat "$folder/engine/engine.pids" 2>/dev/null); do kill "$pid" 2>/dev/null; done
    echo "match: FAIL: $verdict; see $folder"
    return 1
  fi
  wait "$xboard_pid"
  sleep 2  # the last sampler writes its line

  local played abnormal
  played=$(grep -c '^\[Result ' "$folder/games.pgn" 2>/dev/null)
  abnormal=$(grep -o '{[^}]*}' "$folder/games.pgn" 2>/dev/null | grep -Eiv '^\{[-+]?[0-9.#M]+/[0-9]+' |
    grep -Ei 'on time|forfeit|illegal|invalid|crash|disconnect|stall|resign.*engine|unfinished' || true)
  echo "match: $played of $MATCH_GAMES games recorded in $((SECONDS - start)) s"
  echo "match: results: $(grep -E '^\[Result ' "$folder/games.pgn" | tr -d '[]"' | awk '{ print $2 }' | sort | uniq -c | tr '\n' ' ')"
  echo "match: reasons:"
  grep -o '{[^}]*}' "$folder/games.pgn" | grep -Ev '^\{[-+]?[0-9.#M]+/[0-9]+' | sort | uniq -c | sed 's/^/  /'
  if [ -s "$folder/engine/engine.rss" ]; then
    echo "match: engine resident memory per game (KiB, start -> end):"
    awk '{ printf "  process %s: %s -> %s\n", $1, $2, $3 }' "$folder/engine/engine.rss"
  fi
  local status=0
  [ "$played" -eq "$MATCH_GAMES" ] || { echo "match: FAIL: games missing"; status=1; }
  grep -q '^\[Result "\*"\]' "$folder/games.pgn" && { echo "match: FAIL: unfinished game"; status=1; }
  [ -n "$abnormal" ] && { echo "match: FAIL: abnormal ends: $abnormal"; status=1; }
  if grep -Eqi 'illegal move|protocol error' "$folder/xboard.err"; then
    echo "match: FAIL: xboard: $(grep -Ei 'illegal move|protocol error' "$folder/xboard.err" | head -n 3 | tr '\n' ' ')"
    status=1
  fi
  [ "$status" -eq 0 ] && echo "match: PASS"
  return $status
}

status=0
soak_everplay || status=1
if [ "$MATCH_GAMES" -gt 0 ]; then soak_match || status=1; fi
echo "soak: $([ $status -eq 0 ] && echo PASS || echo FAIL) (logs in $WORK)"
exit $status
