# Shared by tests/xboard/run_match.sh, tools/soak.sh, tools/match.sh and
# packaging/check_deb.sh
# (sourced, not run): a headless display, a wrapper that records what the
# engine process did, xboard in match mode against fairymax or another
# engine, and a watcher that stops a match whose engine crashed or that does
# not end.
#
# The sourcing script keeps STARTED_PIDS (every process it starts as a
# background job), sets "trap stop_started EXIT" and calls
# find_xboard_programs first.

# signal_running SIGNAL: sends SIGNAL to every process of STARTED_PIDS that
# is still a running job of this shell. The list alone is never trusted: once
# a process has ended and been reaped, its id is free and may by now belong
# to any other program of the user. Returns 0 when it signalled none.
signal_running() {
  local running pid sent=1
  running=" $(jobs -rp | tr '\n' ' ') "
  for pid in "${STARTED_PIDS[@]}"; do
    if [[ "$running" == *" $pid "* ]]; then
      kill -s "$1" "$pid" 2>/dev/null
      sent=0
    fi
  done
  [ "$sent" = 1 ]
}

# stop_started: SIGTERM to the started processes still running, a second
# later SIGKILL to any that ignored it.
stop_started() {
  signal_running TERM && return 0
  sleep 1
  signal_running KILL
  return 0
}

# The path of a program, also where Debian puts games (/usr/games).
find_program() {
  command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; }
}

# Sets XBOARD, XVFB and FAIRYMAX; returns 1 when one of them is missing.
find_xboard_programs() {
  XBOARD=$(find_program xboard)
  XVFB=$(find_program Xvfb)
  FAIRYMAX=$(find_program fairymax)
  [ -n "$XBOARD" ] && [ -n "$XVFB" ] && [ -n "$FAIRYMAX" ]
}

# start_display FOLDER: Xvfb on a free display number (written to
# FOLDER/display); exports DISPLAY. Returns 1 when Xvfb did not start.
start_display() {
  local folder=$1 i
  # A display file left by an earlier run in the same folder (a resumed
  # match) would be read before Xvfb truncates it: an old or empty number.
  rm -f "$folder/display"
  "$XVFB" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
  STARTED_PIDS+=($!)
  for i in $(seq 50); do
    [ -s "$folder/display" ] && break
    sleep 0.2
  done
  [ -s "$folder/display" ] || return 1
  export DISPLAY=":$(head -n1 "$folder/display")"
}

# write_engine_wrapper FOLDER ENGINE [rss]: FOLDER/engine.sh starts ENGINE in
# FOLDER and records its process id (engine.pids) and exit status
# (engine.status), so that a watcher sees a crash at once. With "rss" it
# also records the resident size (KiB) of each engine process when it has
# started up (three seconds in) and at its end (engine.rss: id first last).
# With ZEMBRIT_CORES=N in the environment the engine searches with N
# threads whatever xboard's -smpCores says (which holds for both engines):
# its "cores" lines are replaced by "cores N" before each "new".
write_engine_wrapper() {
  local folder=$1 engine=$2 sampler="" input="<&3 3<&-"
  if [ -n "${ZEMBRIT_CORES:-}" ]; then
    input="< <(sed -u -e '/^cores /d' -e 's/^new\$/cores $ZEMBRIT_CORES\nnew/' <&3) 3<&-"
  fi
  if [ "${3:-}" = rss ]; then
    sampler="(
  first=\"\"
  seconds=0
  while [ -r /proc/\$child/status ]; do
    kib=\$(awk '/^VmRSS:/ { print \$2 }' /proc/\$child/status 2>/dev/null)
    seconds=\$((seconds + 1))
    if [ -n \"\$kib\" ] && [ \"\$seconds\" -ge 3 ]; then
      [ -z \"\$first\" ] && first=\$kib
      last=\$kib
    fi
    sleep 1
  done
  echo \"\$child \${first:-?} \${last:-?}\" >>\"$folder/engine.rss\"
) &"
  fi
  cat >"$folder/engine.sh" <<EOF
#!/bin/bash
cd "$folder"
trap '' INT
exec 3<&0
"$engine" $input &
child=\$!
echo "\$child" >>"$folder/engine.pids"
$sampler
wait "\$child"
status=\$?
echo "\$child \$status" >>"$folder/engine.status"
exit \$status
EOF
  chmod +x "$folder/engine.sh"
}

# True when an engine process in FOLDER ended abnormally. A clean end is 0
# ("quit") or 1 (end of input); xboard ends an engine that lingers with
# SIGTERM (143). Anything else is a crash.
crashed_engine() {
  local folder=$1
  [ -f "$folder/engine.status" ] || return 1
  awk '$2 != 0 && $2 != 1 && $2 != 143 { found = 1 } END { exit found ? 0 : 1 }' "$folder/engine.status"
}

# write_opponent_wrapper FOLDER [PROGRAM [ARG...]]: FOLDER/opponent.sh starts
# the opponent (fairymax unless PROGRAM is given) in FOLDER and records its
# process id (opponent.pids) and exit status (opponent.status). Debian's
# fairymax (and its siblings shamax and maxqi) often dies of a segmentation
# fault when it reads "computer", which xboard sends whenever two engines
# meet; for them the wrapper drops that one line and passes everything else
# on unbuffered. Any other program reads its input untouched.
write_opponent_wrapper() {
  local folder=$1
  shift
  local program=${1:-$FAIRYMAX} command word
  [ $# -gt 0 ] && shift
  command=$(printf '%q' "$program")
  for word in "$@"; do command+=" $(printf '%q' "$word")"; done
  local start="exec 3<&0
$command <&3 3<&- &"
  case "$(basename "$program")" in
    fairymax | shamax | maxqi)
      start="grep --line-buffered -v '^computer\$' | $command \"\$@\" &" ;;
  esac
  cat >"$folder/opponent.sh" <<EOF
#!/bin/bash
cd "$folder"
trap '' INT
$start
child=\$!
echo "\$child" >>"$folder/opponent.pids"
wait "\$child"
status=\$?
echo "\$child \$status" >>"$folder/opponent.status"
exit \$status
EOF
  chmod +x "$folder/opponent.sh"
}

# start_xboard FOLDER GAMES TIME_CONTROL [XBOARD_OPTION...]: a match of GAMES
# games between the engine wrapper in FOLDER/engine and the opponent wrapper
# in FOLDER/opponent (fairymax, written here unless the caller wrote one
# with write_opponent_wrapper), the games saved in
# FOLDER/games.pgn; sets XBOARD_PID. Zembrit is the first engine (White in
# the first game) unless ZEMBRIT_SIDE is "black". TIME_CONTROL is a string
# of xboard options, split into words on purpose. XBOARD_TEST_LEGALITY=false
# turns xboard's move and claim tests off (a variant whose rules it lacks).
start_xboard() {
  local folder=$1 games=$2 time_control=$3
  shift 3
  [ -x "$folder/opponent/opponent.sh" ] || write_opponent_wrapper "$folder/opponent"
  local first="$folder/engine/engine.sh" first_dir="$folder/engine"
  local second="$folder/opponent/opponent.sh" second_dir="$folder/opponent"
  if [ "${ZEMBRIT_SIDE:-white}" = black ]; then
    first="$folder/opponent/opponent.sh" first_dir="$folder/opponent"
    second="$folder/engine/engine.sh" second_dir="$folder/engine"
  fi
  (
    cd "$folder" && HOME="$folder/home" exec "$XBOARD" \
      -fcp "$first" -fd "$first_dir" -scp "$second" -sd "$second_dir" \
      -mg "$games" $time_control "$@" \
      -sgf "$folder/games.pgn" \
      -debug -nameOfDebugFile "$folder/debug.log" -engineDebugOutput 1 \
      -popupExitMessage false -popupMoveErrors false \
      -autoCallFlag true -testLegality "${XBOARD_TEST_LEGALITY:-true}" -testClaims true \
      -xponder -matchPause 1000 -soundProgram "" -saveSettingsOnExit false \
      >"$folder/xboard.out" 2>"$folder/xboard.err"
  ) &
  XBOARD_PID=$!
  STARTED_PIDS+=("$XBOARD_PID")
}

# True when the opponent in FOLDER (its wrapper's folder) died: killed by a
# signal such as a segmentation fault or a broken pipe, not ended by
# "quit", the end of its input or xboard's SIGTERM.
opponent_died() {
  crashed_engine "$1"
}

# The game in FOLDER ended without a fault of zembrit's when the opponent
# died, or xboard could not write to the opponent (the number is the
# opponent's: second when zembrit is White, SIDE).
opponent_failed() {
  local folder=$1 side=$2 number=second
  [ "$side" = black ] && number=first
  opponent_died "$folder/opponent" && return 0
  grep -q "Error writing to $number chess program" "$folder/xboard.err" 2>/dev/null
}

# watch_xboard FOLDER LIMIT: waits until xboard ends. When the engine
# crashed, the opponent died or the match has not ended after LIMIT seconds,
# stops xboard and the engines it started, sets XBOARD_VERDICT to the reason
# and returns 1; XBOARD_OPPONENT_DIED is then 1 when the opponent's death was
# the reason. Must be called by the shell that started xboard: xboard must
# be reaped by its parent.
watch_xboard() {
  local folder=$1 limit=$2 start=$SECONDS verdict="" pid
  XBOARD_VERDICT=""
  XBOARD_OPPONENT_DIED=0
  while kill -0 "$XBOARD_PID" 2>/dev/null; do
    if crashed_engine "$folder/engine"; then
      verdict="engine crashed: $(tr '\n' ' ' <"$folder/engine/engine.status")"
      break
    fi
    if opponent_died "$folder/opponent"; then
      verdict="opponent died: $(tr '\n' ' ' <"$folder/opponent/opponent.status")"
      XBOARD_OPPONENT_DIED=1
      break
    fi
    if [ $((SECONDS - start)) -ge "$limit" ]; then
      verdict="no end after $limit seconds (stall)"
      break
    fi
    sleep 1
  done
  if [ -n "$verdict" ]; then
    kill "$XBOARD_PID" 2>/dev/null
    for pid in $(cat "$folder/engine/engine.pids" "$folder/opponent/opponent.pids" 2>/dev/null); do
      kill "$pid" 2>/dev/null
    done
    # xboard may ignore SIGTERM in the middle of a game
    for _ in $(seq 10); do
      kill -0 "$XBOARD_PID" 2>/dev/null || break
      sleep 0.5
    done
    kill -9 "$XBOARD_PID" 2>/dev/null
    wait "$XBOARD_PID" 2>/dev/null
    XBOARD_VERDICT=$verdict
    return 1
  fi
  wait "$XBOARD_PID"
  return 0
}

# The first lines in which xboard reported an illegal move or a protocol
# error (empty when there are none).
xboard_complaints() {
  grep -Ei 'illegal move|protocol error' "$1/xboard.err" 2>/dev/null | head -n 3 | tr '\n' ' '
}

# abnormal_ends PGN: the result comments of the games that did not end
# normally for zembrit, one a line (nothing when all did): an illegal or
# invalid move, a forfeit, crash, disconnection or stall, an unfinished game,
# or zembrit's own loss on time. The opponent's loss on time is its own
# affair (fairymax can overrun its clock in a long endgame on a busy
# machine) and counts as a normal end.
abnormal_ends() {
  awk '
    /^\[White "/ { white = $0 }
    /^\[Black "/ { black = $0 }
    {
      line = $0
      while (match(line, /\{[^}]*\}/)) {
        c = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        if (c ~ /^\{[-+]?[0-9.#M]+\/[0-9]+/) continue  # a move comment: score/depth
        if (c ~ /(White|Black) wins on time/) {
          loser = (c ~ /White wins on time/) ? black : white
          if (loser ~ /Zembrit/) print c
        } else if (c ~ /[Oo]n time|[Ff]orfeit|[Ii]llegal|[Ii]nvalid|[Cc]rash|[Dd]isconnect|[Ss]tall|[Uu]nfinished/) {
          print c
        }
      }
    }' "$1" 2>/dev/null
}
