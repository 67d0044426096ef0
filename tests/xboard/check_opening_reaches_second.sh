#!/bin/bash
# A loaded opening must reach the second engine by "setboard" when that
# engine is slow to start, as zembrit is on a busy machine (its start-up
# runs the speed test before it reads a line). xboard waits for the second
# engine's "feature ... done=1" before it sends the position; an engine in
# the first seat that xboard starts anew for the game (reuse=0) answers the
# same features late, and xboard takes that late "done=1" for the end of
# its wait for the second engine: the second one then gets "edit", which
# zembrit does not take.
#
# zembrit sits in both seats; the second one starts two seconds late. The
# check watches xboard's log until the opening went to the second engine,
# then stops xboard. No features are given to xboard on its command line.
#
#   check_opening_reaches_second.sh ZEMBRIT_BINARY WORK_FOLDER
#
# Exit status: 0 passed, 1 failed, 77 skipped (xboard or Xvfb missing).
set -u
ZEMBRIT=${1:?usage: check_opening_reaches_second.sh ZEMBRIT_BINARY WORK_FOLDER}
WORK=${2:?usage: check_opening_reaches_second.sh ZEMBRIT_BINARY WORK_FOLDER}
ZEMBRIT=$(cd "$(dirname "$ZEMBRIT")" && pwd)/$(basename "$ZEMBRIT")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
. "$SOURCE/tests/xboard/xboard_common.sh"
find_xboard_programs
[ -n "$XBOARD" ] && [ -n "$XVFB" ] || { echo "SKIP: xboard and Xvfb are needed"; exit 77; }
rm -rf "$WORK"
mkdir -p "$WORK/engine" "$WORK/opponent" "$WORK/home"
WORK=$(cd "$WORK" && pwd)

STARTED_PIDS=()
trap stop_started EXIT

cat >"$WORK/late-zembrit" <<EOF
#!/bin/bash
sleep 2
exec "$ZEMBRIT"
EOF
chmod +x "$WORK/late-zembrit"
write_engine_wrapper "$WORK/engine" "$ZEMBRIT"
write_opponent_wrapper "$WORK/opponent" "$WORK/late-zembrit"
head -n 1 "$SOURCE/tests/xboard/openings.fen" >"$WORK/opening.fen"

start_display "$WORK" || { echo "FAIL: Xvfb did not start"; exit 1; }
start_xboard "$WORK" 1 "-mps 40 -tc 0:20" -lpf "$WORK/opening.fen" -lpi 1

# The opening reaches the second engine a few seconds in; a minute is ample
# even on a busy machine.
sent=""
for _ in $(seq 120); do
  sent=$(grep -Eo '^[0-9]+ >second: (setboard|edit)' "$WORK/debug.log" 2>/dev/null | head -n 1 | cut -d' ' -f3)
  [ -n "$sent" ] && break
  kill -0 "$XBOARD_PID" 2>/dev/null || break
  sleep 0.5
done
kill "$XBOARD_PID" 2>/dev/null
for pid in $(cat "$WORK/engine/engine.pids" "$WORK/opponent/opponent.pids" 2>/dev/null); do kill "$pid" 2>/dev/null; done
wait "$XBOARD_PID" 2>/dev/null

case "$sent" in
  setboard) echo "PASS: the opening reached the late second engine by setboard" ;;
  edit) echo "FAIL: xboard sent the opening to the late second engine by edit (see $WORK/debug.log)"; exit 1 ;;
  *) echo "FAIL: the opening never went to the second engine (see $WORK/debug.log)"; exit 1 ;;
esac
