#!/usr/bin/env python3
"""Random protocol-2 sessions against the engine, judged by an independent model of the rules.

Each session opens with protover 2, then sends a random mix of setboard, force, usermove,
go, analyze/exit, options (option NAME=VALUE, memory, cores, nps, st, sd, level), undo,
junk and very long lines, each step synchronised by ping. It checks that every move the
engine plays and every thinking line's moves are legal in the position of the game, that a
ping is answered within a bounded wait, that standard output holds only protocol lines,
and that the end of input (at a random point) ends the process with status 0.

    tests/frontend/xboard2_sessions.py ENGINE [--sessions N] [--seed S] [--jobs J]
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chessrules import Position  # noqa: E402
from uci_sessions import BAD_FENS, FENS, START, Engine, Fail, random_moves  # noqa: E402

THINKING = re.compile(r"^\s*(\d+)\s+(-?\d+)\s+(\d+)\s+(\d+)\s*(.*)$")
OK = re.compile(r"^(feature .*|pong( .*)?|move \S+|tellusererror .*|telluser .*|Error \(.*|"
                r"Illegal move.*|1-0 .*|0-1 .*|1/2-1/2 .*|# .*|resign|offer draw|"
                r"\s*\d+\s+-?\d+\s+\d+\s+\d+.*)$")


def read_line(eng, until, timeout):
    """Lines up to `until`, each checked to be a protocol line."""
    out = []
    for line in Engine.lines(eng, until, timeout):
        out.append(line)
    return out


class Session:
    def __init__(self, cmd, seed):
        self.rng = random.Random(seed)
        self.seed = seed
        self.log = []
        self.dir = tempfile.mkdtemp(prefix="x2s-")
        self.eng = Engine(cmd, self.dir, self.log)
        self.eng.accept = lambda line: OK.match(line) is not None
        self.result_seen = False
        self.ping_n = 0
        self.pos = Position(START)   # the game's position as the engine holds it
        self.force = False
        self.engine_white = False    # the side the engine plays after go
        self.analysing = False

    def check_line(self, line):
        if not OK.match(line):
            raise Fail("not a protocol-2 line: %r" % line[:200])
        m = THINKING.match(line)
        if m:
            pv = [w for w in m.group(5).split() if not w.startswith("(")]
            self.check_pv(pv, line)
        elif line.startswith("move "):
            mv = line.split()[1]
            if mv not in self.pos.legal():
                raise Fail("illegal move %s in %s" % (mv, self.pos.fen()))
            self.pos.push(mv)
            self.moved += 1
            self.think_pos = None  # thinking on the opponent's time follows
        elif line.startswith(("1-0", "0-1", "1/2-1/2")):
            self.result_seen = True
        elif line.startswith("Illegal move") and self.expect_legal_user is not None:
            raise Fail("legal move refused: %s in %s" % (line, self.pos.fen()))

    def check_pv(self, pv, line):
        p = self.think_pos.copy() if self.think_pos is not None else None
        if p is None:
            return
        for mv in pv:
            mv = mv.rstrip("+#!?")
            if mv not in p.legal():
                raise Fail("thinking line %r: %s illegal in %s" % (line, mv, p.fen()))
            p.push(mv)

    def sync(self, timeout=30):
        """ping N, waiting for pong N; every line before it is checked."""
        self.ping_n += 1
        n = self.ping_n
        self.eng.send("ping %d" % n)
        for line in read_line(self.eng, lambda l: l == "pong %d" % n, timeout):
            self.check_line(line)

    def run(self):
        rng = self.rng
        eng = self.eng
        self.moved = 0
        self.think_pos = None
        self.expect_legal_user = None
        eng.send("xboard")
        eng.send("protover 2")
        for line in read_line(eng, lambda l: "done=1" in l, 10):
            self.check_line(line)
        eng.send("post")
        eng.send("new")
        eng.send("force")
        self.force = True
        self.think_pos = None
        self.sync()
        for step in range(rng.randrange(3, 30)):
            if rng.random() < 0.03:
                break
            r = rng.random()
            if r < 0.15:
                fen = rng.choice(FENS)
                base = Position(fen)
                moves, end = random_moves(rng, base, rng.randrange(0, 12))
                eng.send("setboard " + fen)
                for m in moves:
                    eng.send("usermove " + m if rng.random() < 0.5 else m)
                self.pos = end
                self.think_pos = None
                self.sync()
            elif r < 0.20:
                eng.send("setboard " + rng.choice(BAD_FENS))
                self.sync()
            elif r < 0.32:
                eng.send(rng.choice(["option MultiPV=%d" % rng.choice([1, 2, 3, 7, 256]),
                                     "option UCI_LimitStrength=%d" % rng.randrange(2),
                                     "option UCI_Elo=%d" % rng.choice([1350, 1500, 1900, 2400, 5]),
                                     "memory %d" % rng.choice([1, 2, 8, 64, 300, 0, 999999999]),
                                     "cores %d" % rng.randrange(1, 16),
                                     "nps %d" % rng.choice([0, 1, 1000, 100000]),
                                     "st %s" % rng.choice(["0", "0.05", "0.3", "1"]),
                                     "sd %d" % rng.randrange(1, 7),
                                     "level 0 0:%02d 0" % rng.randrange(1, 10),
                                     "level 40 1 0", "time %d" % rng.randrange(0, 3000),
                                     "otim %d" % rng.randrange(0, 3000), "easy", "hard",
                                     "random", "post", "nopost", "computer", "name x"]))
                self.sync()
            elif r < 0.38:
                eng.send(rng.choice([b"\x00\xff\xfe junk", b"x" * rng.randrange(1000, 150000),
                                     b"usermove", b"usermove zz", b"e2e5", b"undo", b"remove", b"?",
                                     b"result 1-0 {x}", b"variant suicide", b"protover 2",
                                     b"option", b"option =", b"memory", b"cores", b"\r", b"",
                                     b"setboard", b"level", b"st", b"sd", b"ping", b"draw"]) + b"\n")
                # some of these change the game: set a known position again
                eng.send("force")
                eng.send("setboard " + self.pos.fen())
                self.force = True
                self.sync()
            elif r < 0.50:
                legal = self.pos.legal()
                if legal:
                    mv = rng.choice(legal)
                    self.expect_legal_user = mv
                    eng.send("usermove " + mv)
                    self.pos.push(mv)
                    self.sync()
                    self.expect_legal_user = None
            elif r < 0.62:
                # analysis of the position, then exit
                self.think_pos = self.pos.copy()
                eng.send("analyze")
                time.sleep(rng.choice([0, 0.05, 0.3, 1.0]))
                if rng.random() < 0.3:
                    eng.send("option MultiPV=%d" % rng.randrange(1, 5))
                    time.sleep(0.1)
                eng.send("exit")
                self.sync()
                self.think_pos = None
            else:
                # the engine moves in the game: sd keeps the search short
                if not self.pos.legal():
                    continue
                self.think_pos = self.pos.copy()
                eng.send("sd %d" % rng.randrange(1, 6))
                eng.send("st 0.2")
                eng.send("go")
                before = self.moved
                self.result_seen = False
                deadline = time.time() + 30
                while self.moved == before and time.time() < deadline:
                    self.sync()
                if self.moved == before and not self.result_seen:
                    raise Fail("no move after go in %s" % self.think_pos.fen())
                eng.send("force")
                self.think_pos = None
                self.sync()
        eng.p.stdin.close()
        try:
            for line in read_line(eng, lambda l: False, 30):
                if not OK.match(line):
                    raise Fail("not a protocol-2 line: %r" % line[:200])
        except Fail as f:
            if not str(f).startswith("engine ended"):
                raise
        rc = eng.p.wait(timeout=10)
        if rc != 0:
            raise Fail("status %d at end of input" % rc)


def session(cmd, seed, verbose):
    s = Session(cmd, seed)
    try:
        s.run()
        return None
    except Fail as f:
        return "seed %d: %s" % (seed, f)
    except subprocess.TimeoutExpired:
        return "seed %d: no exit after end of input" % seed
    finally:
        if s.eng.p.poll() is None:
            s.eng.p.kill()
        s.eng.p.wait()
        if verbose:
            for d, l in s.log:
                print(d, l)
            for e in s.eng.err:
                print("E", e)
        subprocess.run(["rm", "-rf", s.dir])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("engine", nargs="+")
    ap.add_argument("--sessions", type=int, default=50)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--verbose", action="store_true")
    a = ap.parse_args()
    a.engine[0] = os.path.abspath(a.engine[0]) if os.path.exists(a.engine[0]) else a.engine[0]
    fails = 0
    with ThreadPoolExecutor(a.jobs) as ex:
        for res in ex.map(lambda s: session(a.engine, s, a.verbose),
                          range(a.seed, a.seed + a.sessions)):
            if res:
                fails += 1
                print(res, flush=True)
    print("%d sessions, %d failed" % (a.sessions, fails))
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
