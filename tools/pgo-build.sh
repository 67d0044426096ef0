#!/bin/bash
# Profile-guided, link-time optimised build of every program into one build
# folder (default build):
#
#   [JOBS=N] tools/pgo-build.sh [BUILD_DIR]     (N compile jobs, default all processors)
#
# 1. builds the programs instrumented (ZB_PGO=generate);
# 2. runs them on a training set: the search bench, perft of normal chess and
#    two variants, a short xboard game from the shipped settings, and three
#    helpmates, exhaustive and fast;
# 3. builds everything again from those profiles (ZB_PGO=use);
# 4. runs the bench and checks its node total against the plain build's
#    signature, so a build that would decide differently is never left behind.
#
# The programs search exactly as a plain build does; the bench's total line
# ends in "(profile-guided build)". Needs g++. A plain build in the same
# folder (make build, make test) switches it back.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build}
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}  # compile jobs
PROFILES="$BUILD/pgo-data"
# The bench's depth-4 total: the search's signature.
SIGNATURE="1528218 nodes "

configure() {
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
    -DZB_PGO="$1" -DZB_PGO_DIR="$PROFILES" >/dev/null
}

echo "== instrumented build"
configure generate
cmake --build "$BUILD" -j"$JOBS" --target zembrit zembrit-bench zembrit-perft plaxtrum

echo "== training runs"
rm -rf "$PROFILES"
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
cd "$SCRATCH"
"$BUILD/zembrit-bench" 5 | tail -1
"$BUILD/zembrit-perft" "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R/w" 3 | tail -1
"$BUILD/zembrit-perft" --variant knightmate "rmbqkbmr/pppppppp/8/8/8/8/PPPPPPPP/RMBQKBMR/w" 4 | tail -1
"$BUILD/zembrit-perft" --variant shatranj "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR/w" 4 | tail -1
cp "$ROOT/run/zembrit.ini" .
printf 'xboard\nprotover 2\nnew\nst 1\ngo\nforce\nquit\n' | "$BUILD/zembrit" >/dev/null
"$BUILD/plaxtrum" --solve "8/2pr2pb/2p5/6K1/8/1nBrP3/3k4/n6B/b" --plies 6 --exact --jobs 1 | tail -1
"$BUILD/plaxtrum" --solve "1q4kB/5q2/5rp1/p6n/8/Kb2N3/8/8/b" --plies 6 --jobs 1 | tail -1
"$BUILD/plaxtrum" --solve "k1rb4/p4N2/8/6q1/8/3n1K2/n3p1r1/2B5/b" --plies 6 --jobs 2 | tail -1
cd "$ROOT"

echo "== optimised build"
configure use
cmake --build "$BUILD" -j"$JOBS"

total=$("$BUILD/zembrit-bench" 4 | tail -1)
echo "$total"
case "$total" in
  "$SIGNATURE"*) echo "== profile-guided build in $BUILD: same search signature" ;;
  *) echo "pgo-build: the bench total differs from the signature ($SIGNATURE)" >&2; exit 1 ;;
esac
