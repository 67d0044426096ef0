#!/usr/bin/env python3
"""Compares zembrit's legal moves with Fairy-Stockfish's, position by position.

Both engines are asked over UCI: the variant through UCI_Variant, the
position through "position ... moves ...", the legal moves through
"go perft 1" (every legal move once, with a count of 1). A variant is only
announced under a UCI name when every position of it agrees.

    uci_movelist_compare.py ZEMBRIT [FAIRY_STOCKFISH]

Exit status: 0 all lists agree, 1 a list differs, 77 Fairy-Stockfish missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

# (UCI variant, position command arguments). Reached through moves where a
# position's history matters (castling rights, e.p.), else given as FEN.
POSITIONS = [
    ("chess", "startpos"),
    ("chess", "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6"),  # both may castle soon
    ("chess", "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3 f8c5"),  # White castles
    ("chess", "startpos moves e2e4 d7d5 e4e5 f7f5"),  # e.p. e5xf6
    ("chess", "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
    ("chess", "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"),
    ("chess", "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"),  # promotions
    ("chess", "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"),  # d7xc8 promotions
    ("chess", "fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1 moves e1e2 e8e7 e2e1 e7e8"),  # rights lost by moving
    ("chess", "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1 moves a8b8 h1h5"),  # one right each lost
    ("chess", "fen 8/8/8/3k4/8/8/3K4/3R4 b - - 0 1"),  # king near a rook
    ("chess", "fen k7/8/1K6/8/8/8/8/7R b - - 0 1"),  # one legal move
    ("knightmate", "startpos"),
    ("knightmate", "startpos moves e2e4 e7e5 e1f3 e8f6 f1c4 f8c5"),  # the kings leap
    ("knightmate", "startpos moves e2e4 d7d5 e4d5 e8d6 d1e2"),
    ("knightmate", "fen r3kbmr/pppb1ppp/2m5/3qp3/3P4/2M1BM2/PPP2PPP/R2QKB1R w KQkq - 0 1"),  # castling near
    ("knightmate", "fen 4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1"),  # promotions to M
    ("nocastle", "startpos"),
    ("nocastle", "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3 f8c5"),  # no castling at all
    ("nocastle", "fen r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"),
]


def run(command, lines, timeout=60):
    """The output lines of `command` fed `lines` (then "quit")."""
    with tempfile.TemporaryDirectory() as folder:  # zembrit writes its records there
        result = subprocess.run(command, input="\n".join(lines + ["quit"]) + "\n", capture_output=True,
                                text=True, timeout=timeout, cwd=folder)
    return result.stdout.splitlines()


def perft_moves(command, variant, position, handshake):
    lines = handshake + [f"setoption name UCI_Variant value {variant}", f"position {position}", "go perft 1"]
    moves = set()
    for line in run(command, lines):
        word, sep, count = line.partition(": ")
        if sep and count.strip().isdigit() and 4 <= len(word) <= 5 and word[1].isdigit():
            moves.add(word)
    return moves


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    zembrit = [os.path.abspath(sys.argv[1])]
    reference = sys.argv[2] if len(sys.argv) > 2 else (shutil.which("fairy-stockfish") or "/usr/games/fairy-stockfish")
    if not os.access(reference, os.X_OK):
        print("SKIP: fairy-stockfish is needed (apt-get install -y fairy-stockfish)")
        return 77
    failed = 0
    for variant, position in POSITIONS:
        ours = perft_moves(zembrit, variant, position, ["uci"])
        theirs = perft_moves([reference], variant, position, [])
        if ours == theirs and ours:
            print(f"same   {variant:10} {len(ours):3} moves  {position}")
            continue
        failed += 1
        print(f"DIFFER {variant:10} {position}")
        print(f"    only zembrit:         {' '.join(sorted(ours - theirs)) or '-'}")
        print(f"    only Fairy-Stockfish: {' '.join(sorted(theirs - ours)) or '-'}")
    print(f"{len(POSITIONS) - failed} of {len(POSITIONS)} positions agree")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
