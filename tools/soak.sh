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
#    must end normally (no illegal move, no loss on time by zembrit, no crash or stall).
#    The engine announces reuse=1, so xboard keeps one engine process for
#    the games of a session; its resident size is sampled at the start and
#    end of every game.
#
# Settings (environment):
#   SOAK_GAMES=100         everplay games
#   SOAK_DEPTH=4           everplay search depth ("sd")
#   SOAK_SERIES_WORD=e     e (160 engine moves a game), e60, e16 or e2
#   SOAK_EVERPLAY_TIMEOUT=3600   seconds allowed for the whole series
#   SOAK_CORES=1           everplay search threads ("cores"); with more than
#                          one the helper processes' resident memory is
#                          sampled too and must not grow either
#   SOAK_MEMORY=           everplay table megabytes ("memory"; default: none sent)
#   SOAK_INI=              everplay settings file (default: none, the built-in
#                          values; helpers share work only with a table on)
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
CORES=${SOAK_CORES:-1}
MEMORY=${SOAK_MEMORY:-}
INI=${SOAK_INI:-}
TC=${SOAK_TC:-"-mps 40 -tc 1 -inc 0"}
MATCH_TIMEOUT=${SOAK_MATCH_TIMEOUT:-7200}
WORK=${SOAK_WORK:-$(mktemp -d /tmp/zembrit-soak.XXXXXX)}

[ -x "$ZEMBRIT" ] || { echo "no engine at $ZEMBRIT (build it first: make build)"; exit 1; }
ZEMBRIT=$(cd "$(dirname "$ZEMBRIT")" && pwd)/$(basename "$ZEMBRIT")
. "$(dirname "$0")/../tests/xboard/xboard_common.sh"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

STARTED_PIDS=()
trap stop_started EXIT

# Resident size of a process in KiB (empty when it has ended).
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
# Resident memory of the engine's helper processes together (0 without any).
helpers_rss_kib() {
  local total=0 child
  for child in $(pgrep -P "$1"); do total=$((total + $(rss_kib "$child" || echo 0))); done
  echo "$total"
}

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
  : >"$folder/input"
  [ -n "$MEMORY" ] && printf 'memory %d\n' "$MEMORY" >>"$folder/input"
  [ "$CORES" -gt 1 ] && printf 'cores %d\n' "$CORES" >>"$folder/input"
  printf 'sd %d\n%s\n' "$DEPTH" "$SERIES_WORD" >>"$folder/input"
  [ -n "$INI" ] && cp "$INI" "$folder/zembrit.ini"
  echo "everplay: $GAMES games at depth $DEPTH (word \"$SERIES_WORD\", $CORES threads${INI:+, settings $INI}), logs in $folder"
  (cd "$folder" && exec "$ZEMBRIT" <"$folder/input" >"$folder/output" 2>"$folder/stderr") &
  local pid=$!
  STARTED_PIDS+=("$pid")

  local start=$SECONDS rss_first="" rss_last="" games=0 last_games=-1 samples=""
  local helpers_first="" helpers_last="" helper_samples=""
  while kill -0 "$pid" 2>/dev/null; do
    games=$(everplay_games "$folder/output")
    games=${games:-0}
    if [ -z "$rss_first" ] && grep -aq 'Everplay score' "$folder/output"; then
      rss_first=$(rss_kib "$pid")
      samples="$rss_first"
    fi
    if [ -z "$helpers_first" ] && [ "$CORES" -gt 1 ] && [ "$games" -ge 1 ]; then
      helpers_first=$(helpers_rss_kib "$pid")
      helper_samples="$helpers_first"
    fi
    if [ "$games" -ne "$last_games" ] && [ -n "$rss_first" ]; then
      rss_last=$(rss_kib "$pid")
      [ "$games" -gt 0 ] && samples+=" $rss_last"
      if [ -n "$helpers_first" ] && [ "$games" -gt 1 ]; then
        helpers_last=$(helpers_rss_kib "$pid")
        helper_samples+=" $helpers_last"
      fi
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
  [ -n "$helpers_first" ] && helpers_last=$(helpers_rss_kib "$pid")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local score
  score=$(grep -ao 'Everplay score - white: *[0-9.]* *black: *[0-9.]*' "$folder/output" | tail -n 1)
  echo "everplay: $games games in $((SECONDS - start)) s; last line: $score"
  echo "everplay: resident memory (KiB) at the first game: $rss_first, after the last: $rss_last"
  echo "everplay: samples after each game (KiB): $samples"
  if [ -n "$helpers_first" ]; then
    echo "everplay: the helpers' resident memory together (KiB) after the first game: $helpers_first, at the end: $helpers_last"
    echo "everplay: helper samples after each game (KiB): $helper_samples"
    if [ "$helpers_last" -gt $((helpers_first + 1024 * (CORES - 1))) ]; then
      echo "everplay: FAIL: the helpers' resident memory grew by $((helpers_last - helpers_first)) KiB"
      return 1
    fi
  fi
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
soak_match() {
  local folder="$WORK/match"
  if ! find_xboard_programs; then
    echo "match: SKIP: needs xboard, Xvfb and fairymax (apt-get install -y xboard xvfb fairymax)"
    return 0
  fi
  rm -rf "$folder"
  mkdir -p "$folder/home" "$folder/engine" "$folder/opponent"
  echo "match: $MATCH_GAMES games against fairymax at $TC, logs in $folder"
  start_display "$folder" || { echo "match: FAIL: Xvfb did not start"; return 1; }

  # xboard starts the engine anew for each game; the wrapper records each
  # process's resident size once started up and at its end.
  write_engine_wrapper "$folder/engine" "$ZEMBRIT" rss
  local start=$SECONDS
  start_xboard "$folder" "$MATCH_GAMES" "$TC"
  if ! watch_xboard "$folder" "$MATCH_TIMEOUT"; then
    echo "match: FAIL: $XBOARD_VERDICT; see $folder"
    return 1
  fi
  sleep 2  # the last sampler writes its line

  local played abnormal
  played=$(grep -c '^\[Result ' "$folder/games.pgn" 2>/dev/null)
  abnormal=$(abnormal_ends "$folder/games.pgn")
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
  local complaints
  complaints=$(xboard_complaints "$folder")
  [ -n "$complaints" ] && { echo "match: FAIL: xboard: $complaints"; status=1; }
  [ "$status" -eq 0 ] && echo "match: PASS"
  return $status
}

status=0
soak_everplay || status=1
if [ "$MATCH_GAMES" -gt 0 ]; then soak_match || status=1; fi
echo "soak: $([ $status -eq 0 ] && echo PASS || echo FAIL) (logs in $WORK)"
exit $status
