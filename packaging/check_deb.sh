#!/bin/bash
# Run by hand as root (dpkg -i needs it; CI does not run this): builds the
# Debian package, checks it with lintian (when installed: no error may be
# reported), installs it with dpkg -i, checks every file is in place,
# lets xboard started with only "-fcp zembrit" play one game against
# fairymax (headless, in a scratch working folder), then removes the package
# with dpkg -r and checks that nothing of it is left.
#
#   packaging/check_deb.sh [BUILD_FOLDER] [WORK_FOLDER]
#
# Refuses to run when a package named zembrit is installed already.
# Every process it starts is stopped by its own id.
set -u
cd "$(dirname "$0")/.."
BUILD=${1:-build}
WORK=${2:-$(mktemp -d /tmp/zembrit-deb.XXXXXX)}
GAME_TIMEOUT=${GAME_TIMEOUT:-900}
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" = 0 ] || fail "dpkg -i needs root"
dpkg -s zembrit >/dev/null 2>&1 && fail "a zembrit package is installed already; remove it first"

cmake --build "$BUILD" -j4 >/dev/null || fail "build"
(cd "$BUILD" && rm -f zembrit_*.deb && cpack -G DEB >"$WORK/cpack.log" 2>&1) || fail "cpack (see $WORK/cpack.log)"
DEB=$(ls "$BUILD"/zembrit_*.deb)
echo "== package $DEB"
dpkg-deb -f "$DEB" Package Version Maintainer Depends Recommends Section

lintian_errors=0
if command -v lintian >/dev/null 2>&1; then
  echo "== lintian"
  lintian --tag-display-limit 0 "$DEB" 2>&1 | grep -v 'running with root privileges' | tee "$WORK/lintian.txt"
  lintian_errors=$(grep -c '^E: ' "$WORK/lintian.txt")
  [ "$lintian_errors" = 0 ] && echo "== lintian reports no error"
else
  echo "note: lintian missing; the package is not checked against Debian's conventions"
fi

echo "== dpkg -i"
dpkg -i "$DEB" || fail "dpkg -i"
dpkg -L zembrit | sort >"$WORK/installed.txt"
cat "$WORK/installed.txt"

missing=0
for f in /usr/games/{zembrit,zembrit-perft,zembrit-bench,plaxtrum,plaxtrum-bench,plaxtrum-split} \
         /usr/share/man/man6/{zembrit,plaxtrum,zembrit-perft,zembrit-bench,plaxtrum-bench,plaxtrum-split}.6.gz \
         /usr/share/doc/zembrit/{copyright,changelog.gz} \
         /usr/share/games/zembrit/{Colditz,Varkel1,badmoves,bt2630,endgmate,insufmat,matesrch,rookbish,timetest}.epd \
         /usr/share/games/zembrit/{zembrit.ini.example,PLAXTRUM.TXT} \
         /usr/share/games/plugins/xboard/zembrit.eng; do
  [ -f "$f" ] || { echo "missing: $f"; missing=1; }
done
[ $missing = 0 ] && echo "== every file in place"
echo "== /usr/games/zembrit --version: $(/usr/games/zembrit --version)"
man -l /usr/share/man/man6/zembrit.6.gz >/dev/null 2>&1 || echo "note: man could not render zembrit.6.gz"

# One game under xboard. Debian's user PATH holds /usr/games, where xboard
# finds zembrit by name; the working folder is the one xboard starts in.
. tests/xboard/xboard_common.sh
STARTED_PIDS=()
trap stop_started EXIT
game_result="not played"
if find_xboard_programs; then
  mkdir -p "$WORK/game/home" "$WORK/opponent"
  start_display "$WORK" || fail "Xvfb did not start"
  (
    cd "$WORK/game" && PATH="$PATH:/usr/games" HOME="$WORK/game/home" exec "$XBOARD" \
      -fcp zembrit \
      -scp "$FAIRYMAX" -sd "$WORK/opponent" -mg 1 -mps 40 -tc 2 -sgf "$WORK/game/game.pgn" \
      -debug -nameOfDebugFile "$WORK/game/debug.log" -engineDebugOutput 1 \
      -popupExitMessage false -popupMoveErrors false -autoCallFlag true \
      -testLegality true -xponder -soundProgram "" -saveSettingsOnExit false \
      >"$WORK/game/xboard.out" 2>"$WORK/game/xboard.err"
  ) &
  XBOARD_PID=$!
  STARTED_PIDS+=("$XBOARD_PID")
  start=$SECONDS
  while kill -0 "$XBOARD_PID" 2>/dev/null && [ $((SECONDS - start)) -lt "$GAME_TIMEOUT" ]; do sleep 2; done
  kill -0 "$XBOARD_PID" 2>/dev/null && { kill "$XBOARD_PID"; echo "xboard did not end in $GAME_TIMEOUT s"; }
  wait "$XBOARD_PID" 2>/dev/null
  echo "== the game (xboard -fcp zembrit, $((SECONDS - start)) s):"
  grep -E '^\[(White|Black|Result) ' "$WORK/game/game.pgn" 2>/dev/null
  grep -o '{[^}]*}[^{]*$' "$WORK/game/game.pgn" 2>/dev/null | tail -n 1
  game_result=$(sed -n 's/^\[Result "\([^"]*\)"\]$/\1/p' "$WORK/game/game.pgn" 2>/dev/null | head -n 1)
  echo "== zembrit's files in the working folder: $(cd "$WORK/game" && ls games.txt gameinfo.trc 2>/dev/null | tr '\n' ' ')"
  stop_started
  STARTED_PIDS=()
else
  echo "note: xboard, Xvfb or fairymax missing; no game played"
fi

echo "== dpkg -r"
dpkg -r zembrit || fail "dpkg -r"
left=0
while read -r f; do
  [ -f "$f" ] && { echo "left behind: $f"; left=1; }
done <"$WORK/installed.txt"
dpkg -s zembrit >/dev/null 2>&1 && fail "zembrit still registered after dpkg -r"
[ $left = 0 ] && echo "== removed cleanly"

# The game must have ended on the board, not by an engine's failure.
grep -qiE 'error|forfeit|illegal|crash|disconnect' "$WORK/game/game.pgn" 2>/dev/null && game_result="abnormal end"
[ "$lintian_errors" = 0 ] || fail "lintian reported $lintian_errors errors; see $WORK/lintian.txt"
[ $missing = 0 ] && [ $left = 0 ] && [[ "$game_result" =~ ^(1-0|0-1|1/2-1/2)$ ]] || fail "game: $game_result; see $WORK"
echo "PASS: a game ended $game_result; files in $WORK"
