#!/usr/bin/env python3
"""Random UCI sessions against the engine, judged by an independent model of the rules.

Each session starts the engine, sends a random mix of options, positions, searches and
junk, and checks: every bestmove, ponder move and pv is legal in the position the engine
holds; one bestmove per go; nothing but UCI lines on standard output; an answer within a
bounded wait after each command; status 0 at end of input (which comes at a random point).

    tests/frontend/uci_sessions.py ENGINE [--sessions N] [--seed S] [--jobs J]

Some sessions run under a limit of address space (--no-address-limit for builds with the
address sanitizer, which cannot start under one). Prints one line per failing session with its seed; replay one with --seed S --sessions 1
--verbose to see the lines sent and received.
"""
import argparse
import os
import queue
import random
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chessrules import Position  # noqa: E402

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
FENS = [
    START,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR b KQkq d3 0 3",
    "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",        # en passant exposes the king
    "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",         # promotions both sides
    "4k3/1P6/8/8/8/8/6p1/4K3 b - - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",            # stalemate
    "6rk/5Npp/8/8/8/8/8/6K1 b - - 0 1",          # smothered mate: Black mated
    "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",         # back-rank mate
    "k7/8/1K6/8/8/8/8/1Q6 w - - 0 1",            # mate in 1
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",         # mate in 1
    "8/8/8/8/8/4k3/4p3/4K3 w - - 0 1",           # White has one move? (king boxed)
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
    "r3k3/8/8/8/8/8/8/4K3 b q - 0 1",
    "8/8/8/3k4/8/8/8/3KQ3 w - - 99 80",          # fifty-move edge
    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",             # bare kings
    "2kr3r/ppp2ppp/8/8/8/8/PPP2PPP/R3K2R w KQ - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "8/P7/8/8/8/8/8/k6K w - - 0 1",
]
BAD_FENS = [
    "", "8/8/8/8/8/8/8/8 w - - 0 1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
    "4k3/8/8/8/8/8/8/4K3 x - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - e3 0 1", "k7/8/8/8/8/8/8/K7 w ZZ - 0 1",
    "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1", "x" * 5000,
    "4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra",
]
OK_PREFIXES = ("id ", "option ", "uciok", "readyok", "bestmove ", "info ", "copyprotection",
               "registration")


class Fail(Exception):
    pass


class Engine:
    def __init__(self, cmd, cwd, log, limit_kib=None):
        pre = None
        if limit_kib:
            def pre():
                import resource
                resource.setrlimit(resource.RLIMIT_AS, (limit_kib * 1024, limit_kib * 1024))
        self.p = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, preexec_fn=pre)
        self.q = queue.Queue()
        self.log = log
        self.err = []
        self.accept = lambda line: line.startswith(OK_PREFIXES)
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_err, daemon=True).start()

    def _read(self):
        for raw in self.p.stdout:
            self.q.put(raw)
        self.q.put(None)

    def _read_err(self):
        for raw in self.p.stderr:
            self.err.append(raw)

    def send(self, line):
        data = line if isinstance(line, bytes) else (line + "\n").encode()
        self.log.append((">", data[:300]))
        try:
            self.p.stdin.write(data)
            self.p.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Fail("engine closed its input early")

    def lines(self, until, timeout):
        """Yields lines until `until(line)` is true; fails after `timeout` seconds."""
        end = time.time() + timeout
        while True:
            left = end - time.time()
            if left <= 0:
                raise Fail("no answer within %.1f s" % timeout)
            try:
                raw = self.q.get(timeout=left)
            except queue.Empty:
                raise Fail("no answer within %.1f s" % timeout)
            if raw is None:
                raise Fail("engine ended (status %s)" % self.p.wait())
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.log.append(("<", line[:300]))
            if not self.accept(line):
                raise Fail("not a protocol line: %r" % line[:200])
            yield line
            if until(line):
                return


def check_pv(pos, moves, what):
    p = pos.copy()
    for m in moves:
        if m not in p.legal():
            raise Fail("%s: %s illegal after %s in %s" % (what, m, " ".join(moves), pos.fen()))
        p.push(m)


def check_info(pos, line, multipv):
    w = line.split()
    if "pv" in w:
        pv = w[w.index("pv") + 1:]
        if not pv:
            raise Fail("empty pv: " + line)
        check_pv(pos, pv, "pv")
    if "currmove" in w:
        m = w[w.index("currmove") + 1]
        if m not in pos.legal():
            raise Fail("currmove %s illegal" % m)
    if "multipv" in w:
        k = int(w[w.index("multipv") + 1])
        if not 1 <= k <= max(multipv, 1):
            raise Fail("multipv %d out of range (%d)" % (k, multipv))
    if "score" in w:
        kind = w[w.index("score") + 1]
        if kind not in ("cp", "mate"):
            raise Fail("bad score " + line)
        int(w[w.index("score") + 2])


def random_moves(rng, pos, n):
    p = pos.copy()
    out = []
    for _ in range(n):
        legal = p.legal()
        if not legal:
            break
        m = rng.choice(legal)
        out.append(m)
        p.push(m)
    return out, p


def junk(rng):
    kind = rng.randrange(9)
    if kind == 0:
        return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 200))).replace(b"\n", b"") + b"\n"
    if kind == 1:
        return ("go " * rng.randrange(1, 20000)).encode() + b"\n"
    if kind == 2:
        return b"position startpos moves " + b"e2e4 e7e5 " * rng.randrange(1, 6000) + b"\n"
    if kind == 3:
        return rng.choice([b"setoption", b"setoption name", b"setoption name Hash value",
                           b"setoption name MultiPV value -5", b"setoption name MultiPV value 99999999999999",
                           b"setoption name Hash value 0", b"setoption name Hash value 1e9",
                           b"setoption name UCI_Elo value 100", b"setoption name UCI_Elo value 9999",
                           b"setoption name Move Overhead value -1", b"setoption name Move Overhead value 999999",
                           b"setoption name Threads value 0", b"setoption name Threads value 1000",
                           b"setoption name NoSuch value 3", b"setoption name MultiPV value abc",
                           b"setoption name UCI_LimitStrength value maybe"]) + b"\n"
    if kind == 4:
        return rng.choice([b"go depth", b"go depth -3", b"go depth 99999999999", b"go nodes -1",
                           b"go movetime", b"go wtime abc", b"go mate", b"go mate 0", b"go mate -2",
                           b"go searchmoves", b"go searchmoves zz99 a1a1", b"go movestogo 0 wtime 0",
                           b"go wtime -100 btime -100"]) + b"\n"
    if kind == 5:
        return b"\r\n" if rng.random() < 0.5 else b"   \t  \n"
    if kind == 6:
        return b"x" * rng.randrange(60000, 200000) + b"\n"
    if kind == 7:
        return b"position fen " + rng.choice(BAD_FENS).encode() + b"\n"
    return rng.choice([b"register later", b"debug on", b"debug off", b"uci", b"ponderhit", b"stop",
                       b"position", b"position moves e2e4", b"position startpos moves", b"ucinewgame"]) + b"\n"


def session(cmd, seed, verbose=False, address_limit=True):
    rng = random.Random(seed)
    log = []
    workdir = tempfile.mkdtemp(prefix="ucis-")
    limit = rng.choice([None] * 8 + [600 * 1024, 1200 * 1024])
    if not address_limit:
        limit = None
    eng = Engine(cmd, workdir, log, limit)
    pos = Position(START)
    state = {"multipv": 1}
    try:
        eng.send("uci")
        for _ in eng.lines(lambda l: l == "uciok", 10):
            pass
        steps = rng.randrange(3, 40)
        for step in range(steps):
            if rng.random() < 0.03:
                break  # end of input at a random point
            r = rng.random()
            if r < 0.12:
                opt = rng.choice(["MultiPV", "Hash", "Move Overhead", "UCI_LimitStrength", "UCI_Elo",
                                  "Threads", "Clear Hash", "Ponder", "OwnBook"])
                val = {"MultiPV": lambda: str(rng.choice([1, 1, 2, 3, 5, 40, 256, 300])),
                       "Hash": lambda: str(rng.choice([1, 2, 7, 8, 16, 33, 64, 300, 5000, 100000])),
                       "Move Overhead": lambda: str(rng.choice([0, 10, 100, 5000])),
                       "UCI_LimitStrength": lambda: rng.choice(["true", "false"]),
                       "UCI_Elo": lambda: str(rng.choice([1350, 1500, 1899, 1900, 2200, 2400])),
                       "Threads": lambda: str(rng.randrange(1, 16)),
                       "Clear Hash": lambda: None,
                       "Ponder": lambda: rng.choice(["true", "false"]),
                       "OwnBook": lambda: rng.choice(["true", "false"])}[opt]()
                if opt == "MultiPV":
                    state["multipv"] = min(int(val), 256)
                eng.send("setoption name %s" % opt + ("" if val is None else " value %s" % val))
            elif r < 0.30:
                if rng.random() < 0.7:
                    fen = rng.choice(FENS)
                    base = Position(fen)
                    head = "position startpos" if fen == START and rng.random() < 0.5 else "position fen " + fen
                else:
                    base = Position(START)
                    head = "position startpos"
                moves, end = random_moves(rng, base, rng.randrange(0, 30))
                if moves and rng.random() < 0.15:
                    # an illegal move in the list: the ones before it are played
                    cut = rng.randrange(len(moves))
                    bad = rng.choice(["e1e8", "a1a1", "zz", "e7e8k", "0000"])
                    played, end = moves[:cut], Position(base.fen())
                    for m in played:
                        end.push(m)
                    if bad in end.legal():
                        bad = "a1a1"
                    moves = played + [bad] + moves[cut:]
                eng.send(head + (" moves " + " ".join(moves) if moves else ""))
                pos = end
            elif r < 0.34:
                eng.send("position fen " + rng.choice(BAD_FENS))  # the position is kept
            elif r < 0.40:
                line = junk(rng)
                if line.startswith(b"go"):
                    # a malformed go still searches, for a second at most: stop it
                    if pos is None:
                        eng.send("position startpos")
                        pos = Position(START)
                    search(eng, rng, pos, state, raw=line)
                    continue
                eng.send(line)
                if line.startswith(b"setoption"):
                    state["multipv"] = 256  # a value out of range may be held to the bound
                pos = None  # some junk lines are positions: set one before the next search
            elif r < 0.45:
                eng.send("isready")
                for _ in eng.lines(lambda l: l == "readyok", 10):
                    pass
            elif r < 0.48:
                eng.send("ucinewgame")
                pos = None  # the engine may go back to the start position
            else:
                if pos is None:
                    eng.send("position startpos")
                    pos = Position(START)
                search(eng, rng, pos, state)
        if rng.random() < 0.5:
            eng.send("quit" if rng.random() < 0.5 else "isready")
        eng.p.stdin.close()
        # drain: anything left must still be UCI, and the process must end with status 0
        try:
            for _ in eng.lines(lambda l: False, 30):
                pass
        except Fail as f:
            if not str(f).startswith("engine ended"):
                raise
        rc = eng.p.wait(timeout=10)
        if rc != 0:
            raise Fail("status %d at end of input" % rc)
        return None
    except Fail as f:
        return "seed %d: %s" % (seed, f)
    except subprocess.TimeoutExpired:
        return "seed %d: no exit after end of input" % seed
    finally:
        if eng.p.poll() is None:
            eng.p.kill()
        eng.p.wait()
        if verbose:
            for d, l in log:
                print(d, l)
            for e in eng.err:
                print("E", e)
        subprocess.run(["rm", "-rf", workdir])


def search(eng, rng, pos, state, raw=None):
    legal = pos.legal()
    kind = 99 if raw else rng.randrange(8)
    searchmoves = None
    stop_after = None
    ponderhit_after = None
    if kind == 0:
        cmd = "go depth %d" % rng.randrange(1, 7)
    elif kind == 1:
        cmd = "go nodes %d" % rng.choice([1, 10, 500, 5000, 50000])
    elif kind == 2:
        cmd = "go movetime %d" % rng.choice([0, 1, 10, 50, 200])
    elif kind == 3:
        cmd = "go wtime %d btime %d winc %d binc %d" % (rng.choice([1, 50, 1000, 10000]),
                                                        rng.choice([1, 50, 1000, 10000]),
                                                        rng.choice([0, 10, 100]), rng.choice([0, 10, 100]))
        if rng.random() < 0.3:
            cmd += " movestogo %d" % rng.randrange(1, 40)
    elif kind == 4:
        cmd = "go infinite"
        stop_after = rng.choice([0, 0.01, 0.1, 0.5])
    elif kind == 5:
        cmd = "go ponder wtime 2000 btime 2000"
        if rng.random() < 0.5:
            ponderhit_after = rng.choice([0, 0.05, 0.3])
        else:
            stop_after = rng.choice([0, 0.05, 0.3])
    elif kind == 6:
        cmd = "go mate %d" % rng.randrange(1, 4)
        if rng.random() < 0.5:
            cmd += " movetime 300"
        else:
            stop_after = rng.choice([0.05, 0.5, 1.5])
    elif kind == 7:
        cmd = "go depth %d" % rng.randrange(1, 6)
    else:
        cmd = raw
        stop_after = rng.choice([0, 0.1])
    if legal and kind != 99 and rng.random() < 0.25:
        searchmoves = rng.sample(legal, rng.randrange(1, min(len(legal), 4) + 1))
        words = list(searchmoves)
        if rng.random() < 0.3:
            # a move that is not legal here is left out of the list, which goes on after it
            bad = "".join(rng.choice("abcdefgh") + rng.choice("12345678") for _ in range(2))
            if bad not in legal:
                words.insert(rng.randrange(len(words) + 1), bad)
        cmd += " searchmoves " + " ".join(words)
    eng.send(cmd)
    t0 = time.time()
    if stop_after is not None or ponderhit_after is not None:
        time.sleep(stop_after if stop_after is not None else ponderhit_after)
        if rng.random() < 0.3:
            eng.send("isready")
        eng.send("stop" if stop_after is not None else "ponderhit")
    best = None
    for line in eng.lines(lambda l: l.startswith("bestmove"), 60):
        if line.startswith("info"):
            check_info(pos, line, state["multipv"])
        elif line.startswith("bestmove"):
            best = line
    w = best.split()
    if not legal:
        if w[1] != "0000" and w[1] != "(none)":
            raise Fail("bestmove %s without a legal move" % w[1])
        return
    if w[1] not in legal:
        raise Fail("illegal bestmove %s in %s" % (w[1], pos.fen()))
    if searchmoves and w[1] not in searchmoves:
        raise Fail("bestmove %s not among searchmoves %s in %s" % (w[1], searchmoves, pos.fen()))
    if len(w) > 2:
        if len(w) != 4 or w[2] != "ponder":
            raise Fail("bad bestmove line " + best)
        check_pv(pos, [w[1], w[3]], "ponder")
    # a second bestmove for the same go must not come: isready answers first
    eng.send("isready")
    for line in eng.lines(lambda l: l == "readyok", 10):
        if line.startswith("bestmove"):
            raise Fail("second bestmove for one go: " + line)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("engine", nargs="+")
    ap.add_argument("--sessions", type=int, default=50)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--verbose", action="store_true")
    ap.add_argument("--no-address-limit", action="store_true",
                    help="never limit the address space (for the address sanitizer's build)")
    a = ap.parse_args()
    a.engine[0] = os.path.abspath(a.engine[0]) if os.path.exists(a.engine[0]) else a.engine[0]
    seeds = range(a.seed, a.seed + a.sessions)
    fails = 0
    with ThreadPoolExecutor(a.jobs) as ex:
        for res in ex.map(lambda s: session(a.engine, s, a.verbose, not a.no_address_limit), seeds):
            if res:
                fails += 1
                print(res, flush=True)
    print("%d sessions, %d failed" % (a.sessions, fails))
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
