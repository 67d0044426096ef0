#!/bin/bash
# Measures playing strength: a match of zembrit against another xboard
# engine (fairymax by default, a UCI engine through polyglot, or a second
# zembrit build or settings file) under the real xboard, headless. Prints
# every game as it ends, then W-D-L, the score, an Elo estimate with its
# 95 % interval and the verdict of a sequential probability ratio test.
#
#   tools/match.sh [OPTION...]
#
#   -e, --engine BIN        zembrit under test (default build/zembrit)
#   -i, --ini FILE          its settings file (default: none, the built-in values)
#   -b, --base BIN          play a second zembrit (the base) instead of an opponent
#   -B, --base-ini FILE     the base's settings file; alone it implies --base
#                           with the engine under test (two settings files compared)
#   -o, --opponent "CMD"    an xboard engine command, split at blanks (default fairymax)
#   -u, --uci               the opponent speaks UCI: xboard runs it through polyglot
#   --opponent-options "N=V,N=V"   engine options for the opponent (xboard's own syntax)
#   -n, --games N           games (default 20, rounded up to even: each opening
#                           is played once with each colour)
#   -t, --tc "OPTIONS"      xboard time options (default "-mps 40 -tc 1": 40 moves a minute)
#   -v, --variant NAME      xboard variant (default normal); zembrit's settings
#                           get the matching variant flag
#   --cores N               the engine under test searches with N threads
#                           (its "cores" commands are rewritten; a base or
#                           opponent gets xboard's own, 1)
#   -f, --flag NAME         zembrit's variant flag instead (variant_NAME 1), for
#                           xboard's "fairy": nightrider, chancellor, extinct ...
#   --no-legality           xboard does not test the moves (nor claims), for a
#                           variant whose rules it does not know
#   -c, --concurrency K     games at once, each on its own headless display (default 2)
#   --openings FILE|none    one FEN a line (default tests/xboard/openings.fen,
#                           used in normal chess only)
#   --elo0 E --elo1 E --alpha A --beta B   the test's hypotheses (default 0 10 0.05 0.05)
#   --stop                  start no new game once the test has a verdict
#   --resume                keep the games already in the work folder and play
#                           only the missing ones (same options, same -w)
#   -w, --work DIR          where the games and logs go (default a new folder in /tmp)
#   --game-timeout S        seconds one game may take before it counts as a stall (default 1200)
#
# The opening set: 34 positions after four or five moves of common openings,
# each within -0.40..+0.70 pawns for White by Stockfish 15.1 at depth 18.
#
# Games are counted from the point of view of the engine under test. An
# abnormal end (illegal move, crash, zembrit's loss on time) is reported and
# makes the exit status 2; a game in which the opponent died is played again
# (up to MAX_REPLAYS times). Losses on time are listed by side: the engine
# budgets its time by the clock while other processes compete for the
# processor, so count them before reading weakness into a result.
#
# Exit status: 0 all games normal, 2 some abnormal, 1 usage or set-up error,
# 77 xboard, Xvfb or the opponent missing. Every process it starts is stopped
# by its own id.
set -u

TOOLS=$(cd "$(dirname "$0")" && pwd)
# Debian puts the engines and polyglot (which xboard starts for a UCI
# engine by name) in /usr/games.
export PATH="$PATH:/usr/games"
. "$TOOLS/../tests/xboard/xboard_common.sh"

ENGINE=build/zembrit INI="" BASE="" BASE_INI="" OPPONENT="" UCI=0 OPPONENT_OPTIONS=""
GAMES=20 TC="-mps 40 -tc 1" VARIANT=normal FLAG="" LEGALITY=true CONCURRENCY=2 OPENINGS="$TOOLS/../tests/xboard/openings.fen"
ELO0=0 ELO1=10 ALPHA=0.05 BETA=0.05 STOP_AT_VERDICT=0 RESUME=0 WORK="" GAME_TIMEOUT=1200
MAX_REPLAYS=${MAX_REPLAYS:-3}

usage() { sed -n '2,/^$/s/^# \{0,1\}//p' "$0" | sed '/^Exit status/,$d'; exit 1; }
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || case "$1" in -u | --uci | --stop | --resume | --no-legality | -h | --help) ;; *) usage ;; esac
  case "$1" in
    -e | --engine) ENGINE=$2; shift ;;
    -i | --ini) INI=$2; shift ;;
    -b | --base) BASE=$2; shift ;;
    -B | --base-ini) BASE_INI=$2; shift ;;
    -o | --opponent) OPPONENT=$2; shift ;;
    -u | --uci) UCI=1 ;;
    --opponent-options) OPPONENT_OPTIONS=$2; shift ;;
    -n | --games) GAMES=$2; shift ;;
    -t | --tc) TC=$2; shift ;;
    -v | --variant) VARIANT=$2; shift ;;
    -f | --flag) FLAG=$2; shift ;;
    --no-legality) LEGALITY=false ;;
    -c | --concurrency) CONCURRENCY=$2; shift ;;
    --cores) export ZEMBRIT_CORES=$2; shift ;;
    --openings) OPENINGS=$2; shift ;;
    --elo0) ELO0=$2; shift ;;
    --elo1) ELO1=$2; shift ;;
    --alpha) ALPHA=$2; shift ;;
    --beta) BETA=$2; shift ;;
    --stop) STOP_AT_VERDICT=1 ;;
    --resume) RESUME=1 ;;
    -w | --work) WORK=$2; shift ;;
    --game-timeout) GAME_TIMEOUT=$2; shift ;;
    *) usage ;;
  esac
  shift
done

fail() { echo "match: $*" >&2; exit 1; }
for number in "$GAMES" "$CONCURRENCY" "$GAME_TIMEOUT"; do
  [[ "$number" =~ ^[1-9][0-9]{0,5}$ ]] || fail "games, concurrency and timeout are positive whole numbers"
done
[ -z "${ZEMBRIT_CORES:-}" ] || [[ "$ZEMBRIT_CORES" =~ ^[1-9][0-9]?$ ]] || fail "cores is a whole number 1..99"
GAMES=$(((GAMES + 1) / 2 * 2))
[[ "$VARIANT" =~ ^[a-z0-9]+$ ]] || fail "a variant name is lower-case letters and digits"
FLAG=${FLAG:-$VARIANT}
[[ "$FLAG" =~ ^[a-z0-9_]+$ ]] || fail "a variant flag is lower-case letters, digits and underscores"
[ -n "$BASE_INI" ] && [ -z "$BASE" ] && BASE=$ENGINE
if [ -n "$BASE" ] && [ -n "$OPPONENT" ]; then fail "--base and --opponent exclude each other"; fi

# Programs, as absolute paths: the games run in folders of their own.
absolute() { (cd "$(dirname "$1")" 2>/dev/null && echo "$(pwd)/$(basename "$1")"); }
find_xboard_programs
[ -n "$XBOARD" ] && [ -n "$XVFB" ] || { echo "SKIP: xboard and Xvfb are needed (apt-get install -y xboard xvfb)"; exit 77; }
ENGINE=$(absolute "$ENGINE")
[ -x "$ENGINE" ] || fail "no engine at $ENGINE (build it first: make build)"
for file in INI BASE_INI; do
  if [ -n "${!file}" ]; then
    [ -r "${!file}" ] || fail "no settings file ${!file}"
    printf -v "$file" '%s' "$(absolute "${!file}")"
  fi
done
OPPONENT_WORDS=()
if [ -n "$BASE" ]; then
  BASE=$(absolute "$BASE")
  [ -x "$BASE" ] || fail "no base engine at $BASE"
  OPPONENT_WORDS=("$BASE")
  OPPONENT_NAME="zembrit $BASE${BASE_INI:+ with $BASE_INI}"
else
  read -r -a OPPONENT_WORDS <<<"${OPPONENT:-fairymax}"
  program=$(find_program "${OPPONENT_WORDS[0]}")
  [ -n "$program" ] || { echo "SKIP: no opponent ${OPPONENT_WORDS[0]}"; exit 77; }
  OPPONENT_WORDS[0]=$(absolute "$program")
  OPPONENT_NAME="${OPPONENT_WORDS[*]}"
  if [ "$UCI" = 1 ] && [ -z "$(find_program polyglot)" ]; then
    echo "SKIP: polyglot is needed for a UCI opponent (apt-get install -y polyglot)"
    exit 77
  fi
fi
OPENING_LINES=()
if [ "$OPENINGS" != none ] && [ "$VARIANT" = normal ]; then
  [ -r "$OPENINGS" ] || fail "no opening file $OPENINGS"
  mapfile -t OPENING_LINES < <(grep -v '^[[:space:]]*\(#\|$\)' "$OPENINGS")
fi

WORK=${WORK:-$(mktemp -d /tmp/zembrit-match.XXXXXX)}
mkdir -p "$WORK" || fail "cannot make $WORK"
WORK=$(cd "$WORK" && pwd)
[ "$RESUME" = 1 ] || rm -rf "$WORK/games" "$WORK/results"
rm -f "$WORK/stop"
mkdir -p "$WORK/games" "$WORK/results"

STARTED_PIDS=()
trap stop_started EXIT

# settings_file SOURCE TARGET: SOURCE (or nothing) with the variant's flag
# set to 1: replaced where the file names it, else put first, so that the
# entries that depend on the variant read after it see it.
settings_file() {
  local source=$1 target=$2 key="variant_$FLAG"
  if [ "$FLAG" = normal ]; then
    if [ -n "$source" ]; then cp "$source" "$target"; fi
  elif [ -n "$source" ] && grep -q "^\*[[:space:]]*${key}[[:space:]]" "$source"; then
    sed "s/^\*[[:space:]]*${key}[[:space:]].*/*$key 1/" "$source" >"$target"
  else
    { echo "*$key 1"; if [ -n "$source" ]; then cat "$source"; fi; } >"$target"
  fi
}

# play_one INDEX: game INDEX (from 0): even games zembrit White, odd Black,
# both of a pair from the same opening. Writes results/INDEX: index, side,
# opening number, outcome W/D/L (- when there is none), replays, then the
# result and its reason or the fault.
play_one() {
  local index=$1
  local side=white opening="-" folder="$WORK/games/$index" attempt replays=0
  [ $((index % 2)) -eq 1 ] && side=black
  local options=()
  [ "$VARIANT" != normal ] && options+=(-variant "$VARIANT")
  local first=first second=second  # xboard's names of zembrit's and the opponent's seat
  [ "$side" = black ] && first=second second=first
  # The setboard feature of zembrit, a second zembrit and polyglot is given
  # to xboard up front. An engine that announces reuse=0 (zembrit builds
  # older than the reuse=1 change) is started anew for the game, and its late "feature
  # done=1" ends xboard's wait for the other engine's features early: that
  # engine would get the loaded opening by "edit", which zembrit does not
  # take. (Debian's fairymax announces setboard=0 and answers "setboard"
  # with an error: it must get its opening by "edit".)
  options+=("-${first}Features" "setboard=1")
  if [ -n "$BASE" ] || [ "$UCI" = 1 ]; then
    options+=("-${second}Features" "setboard=1")
  fi
  [ "$UCI" = 1 ] && options+=("-${second:0:1}UCI")
  [ -n "$OPPONENT_OPTIONS" ] && options+=("-${second}Options" "$OPPONENT_OPTIONS")
  for ((attempt = 0; attempt <= MAX_REPLAYS; attempt++)); do
    rm -rf "$folder"
    mkdir -p "$folder/home" "$folder/engine" "$folder/opponent"
    local game_options=("${options[@]}")
    if [ ${#OPENING_LINES[@]} -gt 0 ]; then
      opening=$(((index / 2) % ${#OPENING_LINES[@]}))
      printf '%s\n' "${OPENING_LINES[$opening]}" >"$folder/opening.fen"
      game_options+=(-lpf "$folder/opening.fen" -lpi 1)
      opening=$((opening + 1))
    fi
    write_engine_wrapper "$folder/engine" "$ENGINE"
    settings_file "$INI" "$folder/engine/zembrit.ini"
    write_opponent_wrapper "$folder/opponent" "${OPPONENT_WORDS[@]}"
    [ -n "$BASE" ] && settings_file "$BASE_INI" "$folder/opponent/zembrit.ini"
    XBOARD_TEST_LEGALITY=$LEGALITY ZEMBRIT_SIDE=$side start_xboard "$folder" 1 "$TC" "${game_options[@]}"
    if watch_xboard "$folder" "$GAME_TIMEOUT"; then
      crashed_engine "$folder/engine" && break
      game_result "$folder" >/dev/null && [ -z "$(xboard_complaints "$folder")" ] && break
      opponent_failed "$folder" "$side" || break
    elif [ "$XBOARD_OPPONENT_DIED" -ne 1 ]; then
      break
    fi
    replays=$((replays + 1))
    rm -rf "$folder.spoiled$replays"
    mv "$folder" "$folder.spoiled$replays"
  done
  # written whole, then renamed: the reporting loop never reads half a line
  echo "$index $side $opening $(game_outcome "$folder" "$side") $replays $(game_note "$folder" "$side")" >"$WORK/results/.$index"
  mv "$WORK/results/.$index" "$WORK/results/$index"
}

# The result tag of the game in FOLDER ("1-0", "0-1", "1/2-1/2"); fails
# when there is none or the game did not finish.
game_result() {
  local result
  result=$(sed -n 's/^\[Result "\(.*\)"\]/\1/p' "$1/games.pgn" 2>/dev/null | head -n 1)
  case "$result" in 1-0 | 0-1 | 1/2-1/2) echo "$result" ;; *) return 1 ;; esac
}

# W, D or L for zembrit on SIDE; a crash of zembrit is a loss, a game
# without a result is "-".
game_outcome() {
  local folder=$1 side=$2 result
  if crashed_engine "$folder/engine"; then echo L; return; fi
  result=$(game_result "$folder") || { echo -; return; }
  case "$result:$side" in
    1/2-1/2:*) echo D ;;
    1-0:white | 0-1:black) echo W ;;
    *) echo L ;;
  esac
}

# The result and its reason, or what went wrong; abnormal ends start with
# "ABNORMAL", a loss on time names the side that lost it.
game_note() {
  local folder=$1 side=$2 reason result complaints
  if [ ! -d "$folder" ]; then
    echo "no game: the opponent died in each of $((MAX_REPLAYS + 1)) attempts; see $folder.spoiled*"
    return
  fi
  if crashed_engine "$folder/engine"; then
    echo "ABNORMAL: zembrit crashed ($(tr '\n' ' ' <"$folder/engine/engine.status")); see $folder"
    return
  fi
  if ! result=$(game_result "$folder"); then
    echo "ABNORMAL: no result (${XBOARD_VERDICT:-unfinished}); see $folder"
    return
  fi
  reason=$(grep -o '{[^}]*}' "$folder/games.pgn" | grep -Ev '^\{[-+]?[0-9.#M]+/[0-9]+' | tail -n 1)
  complaints=$(xboard_complaints "$folder")
  local seats=first
  [ "$side" = black ] && seats=second
  [ -n "$BASE" ] && seats="first|second"
  if [ -n "$complaints" ]; then
    echo "ABNORMAL: $result $reason xboard: $complaints"
  elif grep -Eq "^[0-9]+ >($seats) *: edit$" "$folder/debug.log" 2>/dev/null; then
    echo "ABNORMAL: $result $reason (the opening reached zembrit by \"edit\", which it does not take)"
  elif [[ "$reason" =~ (White|Black)\ wins\ on\ time ]]; then
    local loser=white
    [ "${BASH_REMATCH[1]}" = White ] && loser=black
    if [ "$loser" = "$side" ]; then echo "ABNORMAL: $result $reason (zembrit lost on time)"; else echo "$result $reason (the opponent lost on time)"; fi
  elif [[ "$reason" =~ [Ff]orfeit|[Ii]llegal|[Ii]nvalid|[Dd]isconnect|[Ss]tall ]]; then
    echo "ABNORMAL: $result $reason"
  else
    echo "$result $reason"
  fi
}

# worker SLOT: its own display; plays games SLOT, SLOT + K, SLOT + 2K ...
worker() {
  local slot=$1 index
  STARTED_PIDS=()
  trap stop_started EXIT
  mkdir -p "$WORK/display$slot"
  if ! start_display "$WORK/display$slot"; then
    echo "match: Xvfb did not start (see $WORK/display$slot/xvfb.log)" >&2
    return 1
  fi
  for ((index = slot; index < GAMES; index += CONCURRENCY)); do
    [ -e "$WORK/stop" ] && break
    [ -e "$WORK/results/$index" ] || play_one "$index"
  done
}

# tally: W D L of the games finished so far.
tally() {
  cat "$WORK"/results/* 2>/dev/null | awk '
    $4 == "W" { w++ } $4 == "D" { d++ } $4 == "L" { l++ }
    END { printf "%d %d %d\n", w, d, l }'
}

stats() {
  python3 "$TOOLS/match_stats.py" "$@" --elo0 "$ELO0" --elo1 "$ELO1" --alpha "$ALPHA" --beta "$BETA"
}

# The match itself. Bash reads a script as it runs it: the whole match is one
# function, read before it starts, so that editing this file during a long
# match cannot change what the running one does next.
play_match() {
  echo "Match: zembrit $ENGINE${INI:+ with $INI}${ZEMBRIT_CORES:+ at cores $ZEMBRIT_CORES} against $OPPONENT_NAME${OPPONENT_OPTIONS:+ ($OPPONENT_OPTIONS)}$([ "$UCI" = 1 ] && echo " (UCI through polyglot)")"
  echo "Games: $GAMES at $TC, variant $VARIANT$([ "$FLAG" != "$VARIANT" ] && echo " (zembrit's variant_$FLAG)")$([ "$LEGALITY" = false ] && echo ", no legality testing"), ${#OPENING_LINES[@]} openings, $CONCURRENCY at once; logs in $WORK"
  echo "Load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors at the start"
  start=$SECONDS
  WORKER_PIDS=()
  for ((slot = 0; slot < CONCURRENCY && slot < GAMES; slot++)); do
    worker "$slot" &
    WORKER_PIDS+=($!)
    STARTED_PIDS+=($!)
  done

  # Report each game as it ends; with --stop, end the match at a verdict.
  shown=" "
  while :; do
    running=0
    for pid in "${WORKER_PIDS[@]}"; do kill -0 "$pid" 2>/dev/null && running=1; done
    for file in $(ls "$WORK/results" 2>/dev/null | sort -n); do
      [[ "$shown" == *" $file "* ]] && continue
      shown+="$file "
      read -r index side opening outcome replays note <"$WORK/results/$file"
      read -r w d l < <(tally)
      printf 'Game %d (zembrit %s, opening %s): %s %s%s  [W-D-L %d-%d-%d]\n' "$((index + 1))" "$side" "$opening" \
        "$outcome" "$note" "$([ "$replays" -gt 0 ] && echo " ($replays replays)")" "$w" "$d" "$l"
      if [ "$STOP_AT_VERDICT" = 1 ] && ! stats $w $d $l | grep -q ': continue$'; then touch "$WORK/stop"; fi
    done
    [ "$running" = 0 ] && break
    sleep 2
  done
  wait "${WORKER_PIDS[@]}" 2>/dev/null

  read -r w d l < <(tally)
  played=$((w + d + l))
  abnormal=$(cat "$WORK"/results/* 2>/dev/null | grep -c ' ABNORMAL')
  zembrit_time=$(cat "$WORK"/results/* 2>/dev/null | grep -c 'zembrit lost on time')
  opponent_time=$(cat "$WORK"/results/* 2>/dev/null | grep -c 'the opponent lost on time')
  replayed=$(cat "$WORK"/results/* 2>/dev/null | awk '{ n += $5 } END { print n + 0 }')
  echo "Result: $played games in $((SECONDS - start)) s, W-D-L $w-$d-$l"
  stats $w $d $l
  echo "Ends: $abnormal abnormal; losses on time: zembrit $zembrit_time, opponent $opponent_time; $replayed replays after the opponent died"
  echo "Load: $(cut -d' ' -f1-3 /proc/loadavg) at the end"
  [ -e "$WORK/stop" ] && echo "Stopped early: the test reached its verdict, or $WORK/stop was made"
  [ "$abnormal" -eq 0 ] || exit 2
  exit 0
}
play_match; exit $?
