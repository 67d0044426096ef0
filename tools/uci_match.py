#!/usr/bin/env python3
"""Plays zembrit against another UCI engine, both over UCI, and referees.

Each game starts from the start position with colours alternating; both
engines get the clock as UCI sends it (wtime btime winc binc). The referee
keeps the clocks on the wall clock, checks every move against the legal
moves a separate Fairy-Stockfish process lists ("go perft 1") and ends the
game on mate, stalemate, threefold repetition, the fifty-move rule, a move
limit, an illegal move, a loss on time, a crash or a stall. Only zembrit's
faults fail the run.

    uci_match.py ZEMBRIT [--opponent CMD] [--games N] [--base SECONDS] [--inc SECONDS]
                 [--moves N] [--movetime SECONDS] [--max-plies N] [--variant NAME] [--log FILE]

--moves N gives each side the base time for every N moves (sent as
movestogo); --movetime plays a fixed time per move instead of a clock.
The times zembrit took are summed up at the end of each game.

Exit status: 0 every game ended normally for zembrit, 1 otherwise, 77 the
opponent or Fairy-Stockfish is missing.
"""
import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

MOVE_LIMIT = 300  # plies; the game is then drawn by the referee
STALL_MARGIN = 5.0  # seconds beyond the whole clock before a silent engine counts as stalled
MOVETIME_GRACE = 0.1  # seconds a fixed time per move may be exceeded (the pipes, the referee's own reading)


class Engine:
    def __init__(self, command, folder, log):
        self.name = command[0]
        self.log = log
        self.pending = b""  # read but not yet taken as lines
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0, cwd=folder)

    def send(self, line):
        self.log.write(f"> {os.path.basename(self.name)}: {line}\n")
        self.proc.stdin.write((line + "\n").encode())

    def read_until(self, word, timeout):
        """Lines up to the first that starts with `word`; None on a stall or an end."""
        deadline = time.monotonic() + timeout
        lines = []
        while True:
            while b"\n" not in self.pending:
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                ready, _, _ = select.select([self.proc.stdout], [], [], left)
                if not ready:
                    return None
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    return None
                self.pending += chunk
            raw, self.pending = self.pending.split(b"\n", 1)
            line = raw.decode(errors="replace").rstrip("\r")
            self.log.write(f"< {os.path.basename(self.name)}: {line}\n")
            lines.append(line)
            if line.split(" ", 1)[0] == word:
                return lines

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=5)
        except (BrokenPipeError, subprocess.TimeoutExpired, OSError):
            self.proc.kill()
            self.proc.wait()
        return self.proc.returncode


class Arbiter:
    """Fairy-Stockfish asked for the legal moves and the position's FEN."""

    def __init__(self, command, variant, folder, log):
        self.engine = Engine(command, folder, log)
        self.engine.send("uci")
        self.engine.read_until("uciok", 10)
        self.engine.send(f"setoption name UCI_Variant value {variant}")

    def look(self, moves):
        position = "position startpos" + (" moves " + " ".join(moves) if moves else "")
        self.engine.send(position)
        self.engine.send("go perft 1")
        lines = self.engine.read_until("Nodes", 10) or []
        legal = {l.split(":")[0] for l in lines if ": " in l and not l.startswith("Nodes")}
        self.engine.send("d")
        self.engine.send("isready")
        lines = self.engine.read_until("readyok", 10) or []
        fen = next((l[5:] for l in lines if l.startswith("Fen: ")), "")
        checkers = next((l[10:].strip() for l in lines if l.startswith("Checkers:")), "")
        return legal, fen, checkers != ""


def start_engine(command, folder, log, variant):
    e = Engine(command, folder, log)
    e.send("uci")
    if e.read_until("uciok", 20) is None:
        raise RuntimeError(f"{command[0]}: no uciok")
    if variant != "chess":
        e.send(f"setoption name UCI_Variant value {variant}")
    e.send("ucinewgame")
    e.send("isready")
    if e.read_until("readyok", 20) is None:
        raise RuntimeError(f"{command[0]}: no readyok")
    return e


def play_game(zembrit_cmd, opponent_cmd, arbiter, zembrit_white, args, log):
    """Returns (result, reason, zembrit_at_fault)."""
    with tempfile.TemporaryDirectory() as folder:
        zembrit = start_engine(zembrit_cmd, folder, log, args.variant)
        opponent = start_engine(opponent_cmd, folder, log, args.variant)
        players = {"w": zembrit if zembrit_white else opponent, "b": opponent if zembrit_white else zembrit}
        clock = {"w": args.base, "b": args.base}
        moves, seen, spent_by_zembrit = [], {}, []
        outcome = None
        while outcome is None:
            legal, fen, in_check = arbiter.look(moves)
            side = fen.split()[1] if fen else ("w" if len(moves) % 2 == 0 else "b")
            key = " ".join(fen.split()[:4])
            seen[key] = seen.get(key, 0) + 1
            if not legal:
                outcome = (("0-1" if side == "w" else "1-0"), "checkmate", False) if in_check else \
                    ("1/2-1/2", "stalemate", False)
                break
            if seen[key] >= 3:
                outcome = ("1/2-1/2", "threefold repetition", False)
                break
            if len(fen.split()) > 4 and int(fen.split()[4]) >= 100:
                outcome = ("1/2-1/2", "fifty-move rule", False)
                break
            if len(moves) >= args.max_plies:
                outcome = ("1/2-1/2", "move limit", False)
                break
            mover = players[side]
            mover.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
            if args.movetime:
                clock[side] = args.movetime + MOVETIME_GRACE
                mover.send(f"go movetime {int(args.movetime * 1000)}")
            else:
                togo = f" movestogo {args.moves - (len(moves) // 2) % args.moves}" if args.moves else ""
                mover.send(f"go wtime {int(clock['w'] * 1000)} btime {int(clock['b'] * 1000)} "
                           f"winc {int(args.inc * 1000)} binc {int(args.inc * 1000)}{togo}")
            started = time.monotonic()
            lines = mover.read_until("bestmove", clock[side] + STALL_MARGIN)
            spent = time.monotonic() - started
            at_fault = mover is zembrit
            loser = "0-1" if side == "w" else "1-0"
            if lines is None:
                reason = "crashed" if mover.proc.poll() is not None else "stalled"
                outcome = (loser, f"{os.path.basename(mover.name)} {reason}", at_fault)
                break
            clock[side] -= spent
            if clock[side] < 0:
                outcome = (loser, f"{os.path.basename(mover.name)} lost on time ({spent:.2f} s)", at_fault)
                break
            clock[side] += args.inc
            if args.moves and (len(moves) // 2 + 1) % args.moves == 0:  # the control is complete
                clock[side] += args.base
            if mover is zembrit:
                spent_by_zembrit.append(spent)
            move = lines[-1].split()[1] if len(lines[-1].split()) > 1 else ""
            if move not in legal:
                outcome = (loser, f"{os.path.basename(mover.name)} played the illegal move {move}", at_fault)
                break
            moves.append(move)
        status = {"zembrit": zembrit.close(), "opponent": opponent.close()}
        if spent_by_zembrit:
            print(f"  zembrit: {len(spent_by_zembrit)} moves, {sum(spent_by_zembrit):.1f} s in all, "
                  f"{sum(spent_by_zembrit) / len(spent_by_zembrit):.2f} s a move, longest {max(spent_by_zembrit):.2f} s")
        if status["zembrit"] not in (0, None):
            return outcome[0], outcome[1] + f"; zembrit ended with status {status['zembrit']}", True
        return outcome[0], outcome[1] + f" after {len(moves)} plies", outcome[2]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("zembrit")
    parser.add_argument("--opponent", default=shutil.which("fairy-stockfish") or "/usr/games/fairy-stockfish")
    parser.add_argument("--arbiter", default=shutil.which("fairy-stockfish") or "/usr/games/fairy-stockfish")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--base", type=float, default=10.0, help="seconds per side")
    parser.add_argument("--inc", type=float, default=0.1, help="seconds added per move")
    parser.add_argument("--moves", type=int, default=0, help="moves per control (0: the whole game)")
    parser.add_argument("--movetime", type=float, default=0, help="seconds per move instead of a clock")
    parser.add_argument("--max-plies", type=int, default=MOVE_LIMIT, help="the game is drawn after these plies")
    parser.add_argument("--variant", default="chess")
    parser.add_argument("--log", default=None, help="file for every line sent and received")
    args = parser.parse_args()
    opponent_cmd = args.opponent.split()
    for program in (opponent_cmd[0], args.arbiter):
        if not os.access(program, os.X_OK):
            print(f"SKIP: {program} is needed")
            return 77
    zembrit_cmd = [os.path.abspath(args.zembrit)]
    log = open(args.log, "w") if args.log else open(os.devnull, "w")
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        arbiter = Arbiter([args.arbiter], args.variant, folder, log)
        for game in range(args.games):
            white = game % 2 == 0
            result, reason, fault = play_game(zembrit_cmd, opponent_cmd, arbiter, white, args, log)
            names = ("zembrit", "opponent") if white else ("opponent", "zembrit")
            print(f"{'FAIL' if fault else 'PASS'} game {game + 1}: {names[0]} - {names[1]} {result} ({reason})")
            failed += fault
        arbiter.engine.close()
    print(f"{args.games - failed} of {args.games} games ended normally for zembrit "
          f"({args.variant}, {args.base:g} s + {args.inc:g} s)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
