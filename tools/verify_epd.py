#!/usr/bin/env python3
"""Check the shipped test-position files against a UCI reference engine.

Every position line is read the way the engine reads it: the board field
(ranks 8..1, '/' or blank after each rank, 'S'/'s' for a rook without its
castling right), the side letter, then the solution suffix, whose first
file-letter+digit pair is the from-square and the next the to-square; a '?'
in the suffix marks a move to avoid, otherwise the move is the one to find.

Each line becomes a FEN (castling rights implied by kings and rooks on
their home squares, no e.p. square, halfmove clock 0) and is searched by
the reference engine to a fixed depth with two principal variations:

  '!'  the move must be the engine's best move and clearly better than the
       second best: by at least --gap centipawns, or a mate against no mate,
       or (when both win by mate) a mate at least two moves shorter.
  '?'  the move, searched alone, must score at least --bad-gap centipawns
       below the best move.

The file format is checked too: '#' comment lines, a "#x" line ends the
file, no blank lines, at most 50 positions, lines of at most 239 characters,
the solution squares inside the first 81 characters that the engine parses.

Usage: verify_epd.py [--engine PATH] [--depth N] [--jobs N] FILE...
       verify_epd.py --from-fen "FEN" MOVE   (prints the position line)
Exit status 0 when every line passes.  Python 3 standard library only.
"""

import argparse
import concurrent.futures
import os
import queue
import subprocess
import sys

PARSED_CHARS = 81      # the engine parses indices 0..80 of a position line
MAX_LINE = 239         # the runner reads lines in pieces of this size
MAX_POSITIONS = 50     # the runner stops after this many positions
MATE = 100000          # normalised score of a mate in 0


class LineError(Exception):
    pass


def parse_position_line(line):
    """Return (fen, mark, from_sq, to_sq) as the engine would read the line.

    Squares are algebraic ("e4") or None.  Raises LineError for text the
    engine would not read as a well-formed position.
    """
    board = [[None] * 8 for _ in range(8)]   # board[rank 0..7][file 0..7]
    no_right = set()                          # home squares of 'S'/'s' rooks
    pos = 0
    for rank in range(7, -1, -1):
        file = 0
        while pos < len(line) and line[pos] not in "/ ":
            ch = line[pos]
            if ch.isdigit():
                n = int(ch)
                if n < 1 or n > 8:
                    raise LineError("bad digit %r in board field" % ch)
                file += n
            elif ch.upper() in "PNHMBRQKUS":
                if file > 7:
                    raise LineError("rank %d has more than 8 squares" % (rank + 1))
                piece = {"H": "N", "M": "N", "U": "K", "S": "R"}.get(ch.upper(), ch.upper())
                if ch.upper() == "S":
                    no_right.add((rank, file))
                board[rank][file] = piece if ch.isupper() else piece.lower()
                file += 1
            else:
                raise LineError("bad character %r in board field" % ch)
            pos += 1
        if file > 8:
            raise LineError("rank %d has more than 8 squares" % (rank + 1))
        if file != 8:
            raise LineError("rank %d is short (%d squares)" % (rank + 1, file))
        if pos >= len(line):
            raise LineError("text ends inside the board field")
        pos += 1                              # the '/' or blank ending the rank
    if pos >= len(line) or line[pos] not in "wb":
        raise LineError("side letter must be w or b")
    side = line[pos]
    mark, from_sq, to_sq = scan_suffix(line, pos)

    # Castling rights as the engine derives them from the placement.
    rights = ""
    for flag, king_sq, rook_sq, king, rook in (
            ("K", (0, 4), (0, 7), "K", "R"), ("Q", (0, 4), (0, 0), "K", "R"),
            ("k", (7, 4), (7, 7), "k", "r"), ("q", (7, 4), (7, 0), "k", "r")):
        if (board[king_sq[0]][king_sq[1]] == king and board[rook_sq[0]][rook_sq[1]] == rook
                and rook_sq not in no_right):
            rights += flag
    rows = []
    for rank in range(7, -1, -1):
        row, empty = "", 0
        for file in range(8):
            p = board[rank][file]
            if p is None:
                empty += 1
            else:
                row += (str(empty) if empty else "") + p
                empty = 0
        rows.append(row + (str(empty) if empty else ""))
    fen = "%s %s %s - 0 1" % ("/".join(rows), side, rights or "-")
    check_placement(board)
    return fen, mark, from_sq, to_sq


def scan_suffix(line, side_pos):
    """The engine's solution scanner: mark, from-square, to-square."""
    mark, squares, last = "!", [], " "
    if side_pos > PARSED_CHARS - 1:
        return mark, None, None
    i = side_pos
    while i < min(len(line), PARSED_CHARS):
        ch = line[i]
        if ch == "\n":
            break
        if ch == " " and len(squares) >= 2:
            break
        if ch == "?":
            mark = "?"
        elif ch in "12345678":
            if last not in "abcdefgh":
                raise LineError("digit %r follows %r, not a file letter" % (ch, last))
            squares.append(last + ch)
        elif ch != " ":
            last = ch
        i += 1
    if len(squares) > 2:
        raise LineError("suffix names more than two squares")
    return mark, (squares[0] if squares else None), (squares[1] if len(squares) > 1 else None)


def check_placement(board):
    kings = sum(row.count("K") for row in board), sum(row.count("k") for row in board)
    if kings != (1, 1):
        raise LineError("needs exactly one king of each colour")
    for rank in (0, 7):
        if "P" in board[rank] or "p" in board[rank]:
            raise LineError("pawn on the first or last rank")


def fen_to_line(fen, move):
    """Position line for a FEN and a suffix such as "Nf3-g5!" (rights kept
    by writing 'S'/'s' for home rooks that have lost them)."""
    parts = fen.split()
    rows = parts[0].split("/")
    rights = parts[2] if len(parts) > 2 else "-"

    def expand(row):
        out = ""
        for ch in row:
            out += "." * int(ch) if ch.isdigit() else ch
        return out

    grid = [expand(r) for r in rows]          # grid[0] is rank 8
    for flag, r, f, rook in (("K", 7, 7, "R"), ("Q", 7, 0, "R"), ("k", 0, 7, "r"), ("q", 0, 0, "r")):
        king = "K" if rook == "R" else "k"
        if grid[r][f] == rook and grid[r][4] == king and flag not in rights:
            grid[r] = grid[r][:f] + ("S" if rook == "R" else "s") + grid[r][f + 1:]
    out_rows = []
    for g in grid:
        row, empty = "", 0
        for ch in g:
            if ch == ".":
                empty += 1
            else:
                row += (str(empty) if empty else "") + ch
                empty = 0
        out_rows.append(row + (str(empty) if empty else ""))
    return "%s %s %s" % ("/".join(out_rows), parts[1], move)


class Engine:
    """One UCI engine process, driven line by line."""

    def __init__(self, path, hash_mb=32):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("uci")
        self.version = ""
        for line in self.read_until("uciok"):
            if line.startswith("id name "):
                self.version = line[8:]
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value %d" % hash_mb)
        self.sync()

    def send(self, cmd):
        self.proc.stdin.write(cmd + "\n")
        self.proc.stdin.flush()

    def read_until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("reference engine ended unexpectedly")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def sync(self):
        self.send("isready")
        self.read_until("readyok")

    def new_position(self, fen):
        self.send("ucinewgame")
        self.sync()
        self.send("position fen " + fen)

    def legal_moves(self, fen):
        self.new_position(fen)
        self.send("go perft 1")
        moves = []
        for line in self.read_until("Nodes searched"):
            if ":" in line and not line.startswith("Nodes"):
                moves.append(line.split(":")[0].strip())
        return moves

    def opponent_in_check(self, fen):
        parts = fen.split()
        parts[1] = "b" if parts[1] == "w" else "w"
        self.new_position(" ".join(parts))
        self.send("d")
        for line in self.read_until("Checkers:"):
            if line.startswith("Checkers:"):
                return line[len("Checkers:"):].strip() != ""
        return False

    def search(self, fen, depth, multipv=1, searchmoves=None):
        """Return ([(score, move), ...] best first, bestmove) at the given depth."""
        self.new_position(fen)
        self.send("setoption name MultiPV value %d" % multipv)
        cmd = "go depth %d" % depth
        if searchmoves:
            cmd += " searchmoves " + " ".join(searchmoves)
        self.send(cmd)
        lines = self.read_until("bestmove")
        found = {}
        for line in lines:
            tok = line.split()
            if not tok or tok[0] != "info" or "pv" not in tok or "score" not in tok:
                continue
            if "lowerbound" in tok or "upperbound" in tok:
                continue
            d = int(tok[tok.index("depth") + 1])
            k = int(tok[tok.index("multipv") + 1]) if "multipv" in tok else 1
            s = tok.index("score")
            value = int(tok[s + 2])
            score = value if tok[s + 1] == "cp" else (MATE - value if value > 0 else -MATE - value)
            found[k] = (d, score, tok[tok.index("pv") + 1])
        best = lines[-1].split()[1]
        result = [(found[k][1], found[k][2]) for k in sorted(found)]
        reached = min((found[k][0] for k in found), default=0)
        return result, best, reached

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=5)
        except Exception:
            self.proc.kill()


def mate_moves(score):
    """Moves to mate for a winning mate score, else None."""
    return MATE - score if score > MATE // 2 else None


def clamp(score):
    return max(-20000, min(20000, score))


def score_text(score):
    if score > MATE // 2:
        return "#%d" % (MATE - score)
    if score < -MATE // 2:
        return "#-%d" % (MATE + score)
    return "%+d" % score


def verify_line(engine, line, depth, gap, bad_gap):
    """Return (ok, message) for one position line."""
    try:
        fen, mark, from_sq, to_sq = parse_position_line(line)
    except LineError as err:
        return False, "unreadable: %s" % err
    if from_sq is None or to_sq is None:
        return False, "no solution move in the first %d characters" % PARSED_CHARS
    if engine.opponent_in_check(fen):
        return False, "illegal: the side not to move is in check (%s)" % fen
    legal = engine.legal_moves(fen)
    uci = from_sq + to_sq
    matching = [m for m in legal if m[:4] == uci]
    if not matching:
        return False, "%s is not a legal move in %s" % (uci, fen)
    if len(matching) > 1 or len(matching[0]) > 4:
        return False, "%s is a promotion; the runner compares squares only" % uci
    if len(legal) < 2:
        return False, "only one legal move"
    lines, best, reached = engine.search(fen, depth, multipv=2)
    if reached < depth or len(lines) < 2:
        return False, "search did not complete depth %d" % depth
    (s1, m1), (s2, m2) = lines[0], lines[1]
    info = "best %s %s, second %s %s" % (m1, score_text(s1), m2, score_text(s2))
    if mark == "!":
        if best[:4] != uci or m1[:4] != uci:
            return False, "%s is not the best move (%s) [%s]" % (uci, best, fen)
        if s1 < -MATE // 2:
            return False, "the best move still gets mated (%s)" % info
        w1, w2 = mate_moves(s1), mate_moves(s2)
        if w1 is not None and w2 is not None:
            if w2 - w1 < 2:
                return False, "another move mates almost as fast (%s)" % info
        elif w1 is None and clamp(s1) - clamp(s2) < gap:
            return False, "not clearly best (%s)" % info
        return True, info
    only, _, reached = engine.search(fen, depth, multipv=1, searchmoves=[matching[0]])
    if reached < depth or not only:
        return False, "search of %s did not complete depth %d" % (uci, depth)
    s3 = only[0][0]
    info = "best %s %s, avoided %s %s" % (m1, score_text(s1), uci, score_text(s3))
    if m1[:4] == uci or clamp(s1) - clamp(s3) < bad_gap:
        return False, "move to avoid is not clearly bad (%s)" % info
    return True, info


def check_file_format(path, lines):
    """Problems of the file as a whole: [(line number, message)]."""
    problems, positions = [], 0
    for no, text in enumerate(lines, 1):
        if len(text) > MAX_LINE:
            problems.append((no, "longer than %d characters" % MAX_LINE))
        if text.startswith("#x"):
            if no != len(lines):
                problems.append((no, "lines after the end line are never read"))
            break
        if text.startswith("#"):
            continue
        if text.strip() == "":
            problems.append((no, "blank line (would be read as a position)"))
            continue
        positions += 1
    if positions > MAX_POSITIONS:
        problems.append((0, "%d positions, the runner reads %d" % (positions, MAX_POSITIONS)))
    if not lines or not lines[0].startswith("#"):
        problems.append((1, "first line should be the comment saying how it was verified"))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("files", nargs="*")
    ap.add_argument("--engine", default="/usr/games/stockfish")
    ap.add_argument("--depth", type=int, default=20)
    ap.add_argument("--gap", type=int, default=100, help="centipawns for '!' moves")
    ap.add_argument("--bad-gap", type=int, default=150, help="centipawns for '?' moves")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    ap.add_argument("--from-fen", nargs=2, metavar=("FEN", "MOVE"))
    ap.add_argument("--quiet", action="store_true", help="print failures only")
    args = ap.parse_args()

    if args.from_fen:
        print(fen_to_line(*args.from_fen))
        return 0
    if not args.files:
        ap.error("no files given")

    work, failures = [], 0
    for path in args.files:
        with open(path, encoding="ascii") as f:
            raw = f.read()
        lines = raw.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        else:
            print("%s: last line has no newline" % path)
            failures += 1
        if "\r" in raw:
            print("%s: carriage returns in the file" % path)
            failures += 1
        for no, msg in check_file_format(path, lines):
            print("%s:%d: %s" % (path, no, msg))
            failures += 1
        for no, text in enumerate(lines, 1):
            if text.startswith("#x"):
                break
            if not text.startswith("#") and text.strip():
                work.append((path, no, text))

    engines = queue.Queue()
    started = [Engine(args.engine) for _ in range(min(args.jobs, max(1, len(work))))]
    for e in started:
        engines.put(e)
    print("reference engine: %s, depth %d, %d positions" % (started[0].version, args.depth, len(work)))

    def run(item):
        engine = engines.get()
        try:
            return item, verify_line(engine, item[2], args.depth, args.gap, args.bad_gap)
        finally:
            engines.put(engine)

    with concurrent.futures.ThreadPoolExecutor(max_workers=len(started)) as pool:
        results = list(pool.map(run, work))
    for e in started:
        e.close()
    for (path, no, text), (ok, msg) in results:
        if not ok:
            failures += 1
        if not ok or not args.quiet:
            print("%s:%d: %s  %s -- %s" % (path, no, "ok  " if ok else "FAIL", text, msg))
    print("%d position(s) checked, %d problem(s)" % (len(work), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
