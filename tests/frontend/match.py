#!/usr/bin/env python3
"""Plays a match between two engines with xboard as the referee and prints the score.

xboard runs without a display of its own (-noGUI, on a virtual X server started once by
xvfb-run for the whole match). Games are played in pairs from the same starting position,
each engine having White once; several pairs run at once. Each engine plays in a fresh
working directory of its own for every pair (files can be copied into it, a book say).

  tests/frontend/match.py --engine name=new cmd=build/release/tolvane proto=xb2 \\
                          --engine name=sf cmd=/usr/games/stockfish proto=uci \\
                                   opt.UCI_LimitStrength=true opt.UCI_Elo=1500 \\
                          --games 60 --tc 10+0.1 --concurrency 6 \\
                          --fens tests/frontend/openings.fen --pgn /tmp/m.pgn

An engine is a list of KEY=VALUE words:
  name=NAME     its name in the report (default: the program's file name)
  cmd=COMMAND   the command line that starts it (words split at spaces)
  proto=P       xb2 (protocol 2, the default), xb1 (protocol 1) or uci (through polyglot)
  dir=DIR       a folder whose files are copied into its working directory
  opt.NAME=V    an option set before the games: through "option NAME=V" in protocol 2,
                through polyglot's [Engine] section in UCI
Time controls: BASE+INC in seconds ("10+0.1", "60+1"), or MOVES/SECONDS ("40/60").
Starting positions: one FEN a line (EPD lines are completed with "0 1"); pair i plays the
i-th, cycling. Without a file every game starts from the initial position, which xboard sets
up itself (no position is sent to the engines: for engines that cannot take one, with
their books or dir= to vary the games).

The report: score W-D-L of the first engine, its Elo difference with a 95% margin, the
number of games each engine lost on time, and how the games ended (a UCI engine that dies
behind polyglot ends its game as a loss on time in xboard's record; the pair is reported
as that engine's crash). Exit status 0 when every
game was played to a result, 1 otherwise; --fail-on-time-loss and --fail-on-fault also fail
the run on a time loss or on an illegal move, a crash or a false claim.
"""
import argparse
import concurrent.futures
import math
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
FAULT = re.compile(r"illegal|forfeit|false|exited|crash|stall|disconnect|resigns by default",
                   re.I)


def parse_engine(words):
    engine = {"proto": "xb2", "opts": []}
    for w in words:
        key, sep, value = w.partition("=")
        if not sep:
            raise SystemExit(f"match: engine word without '=': {w}")
        if key.startswith("opt."):
            engine["opts"].append((key[4:], value))
        elif key in ("name", "cmd", "proto", "dir"):
            engine[key] = value
        else:
            raise SystemExit(f"match: unknown engine key: {key}")
    if "cmd" not in engine:
        raise SystemExit("match: an engine needs cmd=")
    if engine["proto"] not in ("xb1", "xb2", "uci"):
        raise SystemExit(f"match: unknown protocol: {engine['proto']}")
    program = shlex.split(engine["cmd"])[0]
    found = shutil.which(program) or shutil.which(program, path="/usr/games")
    if found is None:
        raise SystemExit(f"match: no such program: {program}")
    words = shlex.split(engine["cmd"])
    words[0] = os.path.abspath(found)
    engine["cmd"] = " ".join(words)
    engine.setdefault("name", os.path.basename(program))
    if engine.get("dir"):
        engine["dir"] = os.path.abspath(engine["dir"])
    return engine


def parse_tc(text):
    """xboard's arguments for a time control, and a generous bound on a game's length (s)."""
    m = re.fullmatch(r"(\d+(?:\.\d+)?)\+(\d+(?:\.\d+)?)", text)
    if m:
        base, inc = float(m.group(1)), float(m.group(2))
        args = ["-tc", clock_text(base), "-inc", f"{inc:g}"]
        return args, 2 * (base + 150 * inc)
    m = re.fullmatch(r"(\d+)/(\d+(?:\.\d+)?)", text)
    if m:
        moves, secs = int(m.group(1)), float(m.group(2))
        return ["-mps", str(moves), "-tc", clock_text(secs)], 2 * secs * (1 + 150 / moves)
    raise SystemExit(f"match: bad time control: {text}")


def clock_text(seconds):
    whole = int(seconds)
    if whole != seconds:
        raise SystemExit("match: the base time must be whole seconds")
    return f"{whole // 60}:{whole % 60:02d}"


def read_fens(path):
    fens = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split(";")[0].strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            if len(fields) < 4:
                raise SystemExit(f"match: not a FEN: {line}")
            if len(fields) < 6:
                fields = fields[:4] + ["0", "1"]
            fens.append(" ".join(fields[:6]))
    if not fens:
        raise SystemExit(f"match: no position in {path}")
    return fens


def engine_args(engine, slot, work, tag):
    """xboard's arguments for the engine in slot 'f' (first) or 's' (second)."""
    home = os.path.join(work, f"{tag}-dir")
    os.makedirs(home)
    if engine.get("dir"):
        for entry in os.listdir(engine["dir"]):
            src = os.path.join(engine["dir"], entry)
            if os.path.isfile(src):
                shutil.copy(src, home)
    long_slot = "first" if slot == "f" else "second"
    args = []
    if engine["proto"] == "uci":
        ini = os.path.join(work, f"{tag}.ini")
        with open(ini, "w", encoding="utf-8") as f:
            f.write("[PolyGlot]\n")
            f.write(f"EngineCommand = {engine['cmd']}\n")
            f.write(f"EngineDir = {home}\n")
            f.write(f"EngineName = {engine['name']}\n")
            f.write("Log = true\n")
            f.write(f"LogFile = {os.path.join(work, tag + '-polyglot.log')}\n")
            f.write("Book = false\n")
            f.write("[Engine]\n")
            for name, value in engine["opts"]:
                f.write(f"{name} = {value}\n")
        args += [f"-{slot}cp", f"polyglot {ini}", f"-{slot}d", work]
    else:
        args += [f"-{slot}cp", engine["cmd"], f"-{slot}d", home,
                 f"-{long_slot}ProtocolVersion", "1" if engine["proto"] == "xb1" else "2"]
        if engine["opts"]:
            args += [f"-{long_slot}Options", ",".join(f"{n}={v}" for n, v in engine["opts"])]
    return args


def parse_pgn(text):
    """The games of a PGN text: their tags and the comment that ends each game."""
    games = []
    for chunk in re.split(r"\n(?=\[Event )", text.strip()):
        if not chunk.strip():
            continue
        tags = dict(re.findall(r'^\[(\w+) "([^"]*)"\]', chunk, re.M))
        body = re.sub(r"^\[.*\]\s*$", "", chunk, flags=re.M)
        comments = re.findall(r"\{([^}]*)\}", body)
        tags["_end"] = comments[-1].strip() if comments else ""
        games.append(tags)
    return games


class Match:
    def __init__(self, args):
        self.args = args
        self.first = parse_engine(args.engine[0])
        self.second = parse_engine(args.engine[1])
        if self.first["name"] == self.second["name"]:
            self.second["name"] += "-2"
        self.tc_args, self.game_bound = parse_tc(args.tc)
        self.fens = read_fens(args.fens) if args.fens else [START_FEN]
        self.lock = threading.Lock()
        self.results = {}
        self.live = set()
        self.stopping = False

    def play_pair(self, index):
        if self.stopping:
            return index, [], "not started"
        fen = self.fens[index % len(self.fens)]
        work = tempfile.mkdtemp(prefix=f"match{index}-", dir=self.args.work)
        try:
            return index, *self.run_xboard(index, fen, work)
        finally:
            if self.args.keep:
                dest = os.path.join(self.args.keep, f"pair{index:04d}")
                shutil.rmtree(dest, ignore_errors=True)
                shutil.copytree(work, dest, ignore=shutil.ignore_patterns("*-dir"))
            shutil.rmtree(work, ignore_errors=True)

    def run_xboard(self, index, fen, work):
        with open(os.path.join(work, "start.fen"), "w", encoding="utf-8") as f:
            f.write(fen + "\n")
        pgn = os.path.join(work, "games.pgn")
        cmd = ["nice", "-n", str(self.args.nice), "xboard", "-noGUI", "-mg", "2"]
        if fen != START_FEN:
            # A loaded position is set up in each engine (setboard or edit), which some
            # engines cannot take; the initial position is xboard's own.
            cmd += ["-lpf", os.path.join(work, "start.fen"), "-lpi", "1"]
        cmd += ["-smpCores", str(self.args.threads),
               "-ponder" if self.args.ponder else "-xponder",
               "-autoCallFlag", "true", "-testClaims", "true",
               "-adjudicateDrawMoves", str(self.args.max_moves),
               "-sgf", pgn, "-saveGameFile", pgn, "-soundProgram", "true",
               "-fn", self.first["name"], "-sn", self.second["name"]] + self.tc_args
        if self.args.keep:
            cmd += ["-debug", "-nameOfDebugFile", os.path.join(work, "xboard.debug")]
        cmd += engine_args(self.first, "f", work, "first")
        cmd += engine_args(self.second, "s", work, "second")
        env = dict(os.environ, HOME=work)
        out_path = os.path.join(work, "xboard.out")
        with open(out_path, "wb") as out:
            proc = subprocess.Popen(cmd, cwd=work, stdout=out, stderr=subprocess.STDOUT,
                                    env=env, start_new_session=True)
        with self.lock:
            self.live.add(proc.pid)
        deadline = time.time() + self.game_bound * 2 * 1.5 + 60
        status = "timeout"
        try:
            while time.time() < deadline:
                with open(out_path, "rb") as f:
                    if b"final score" in f.read():
                        status = "ok"
                        break
                if proc.poll() is not None:
                    status = f"xboard ended ({proc.returncode})"
                    break
                if deadline - time.time() > 5 and self.uci_engine_died(work):
                    deadline = time.time() + 5   # time for xboard to write the game down
                time.sleep(0.5)
            time.sleep(0.3)
        finally:
            stop_group(proc)
            with self.lock:
                self.live.discard(proc.pid)
        # xboard's own words when it lost an engine (it ended, or stopped reading).
        with open(out_path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = re.search(r"(first|second) chess program", line)
                if m and re.search(r"error|exited|broken pipe", line, re.I):
                    who = self.first if m.group(1) == "first" else self.second
                    status = f"{who['name']} lost ({line.strip()[:60]})"
                    break
        # A UCI engine that died behind polyglot shows in xboard's record only as a loss on
        # time, or as a pair that never ends (polyglot stays); its log says so.
        if status in ("ok", "timeout"):
            died = self.uci_engine_died(work)
            if died:
                status = f"{died[0]} crashed (signal {died[1]})"
        text = ""
        if os.path.exists(pgn):
            with open(pgn, encoding="utf-8", errors="replace") as f:
                text = f.read()
        return parse_pgn(text), status

    def uci_engine_died(self, work):
        """(name, signal) of a UCI engine that polyglot saw killed by a signal, or None."""
        for tag, who in (("first", self.first), ("second", self.second)):
            log = os.path.join(work, f"{tag}-polyglot.log")
            if who["proto"] != "uci" or not os.path.exists(log):
                continue
            with open(log, "rb") as f:
                f.seek(max(0, os.path.getsize(log) - 4096))
                m = re.search(rb"child terminated with signal (\d+)", f.read())
            # SIGTERM and SIGKILL are how polyglot and this runner end an engine at the end.
            if m and int(m.group(1)) not in (signal.SIGTERM, signal.SIGKILL):
                return who["name"], int(m.group(1))
        return None

    def run(self):
        pairs = (self.args.games + 1) // 2
        done = 0
        with concurrent.futures.ThreadPoolExecutor(self.args.concurrency) as pool:
            pending = {pool.submit(self.play_pair, i) for i in range(pairs)}
            while pending:
                finished, pending = concurrent.futures.wait(
                    pending, timeout=1, return_when=concurrent.futures.FIRST_COMPLETED)
                for fut in finished:
                    index, games, status = fut.result()
                    if status == "not started":
                        continue
                    with self.lock:
                        self.results[index] = (games, status)
                    done += 1
                    if self.args.progress:
                        print(f"match: pair {done}/{pairs} {status}: "
                              f"{self.summary_line()}", file=sys.stderr, flush=True)
                    self.write_pgn()

    def stop(self, *_):
        """On SIGTERM or SIGINT: no new pair begins, the pairs being played end now."""
        self.stopping = True
        with self.lock:
            for pid in list(self.live):
                stop_pid(pid)

    def ordered_games(self):
        games = []
        for i in sorted(self.results):
            games += self.results[i][0][:2]
        return games[: self.args.games]

    def write_pgn(self):
        if not self.args.pgn:
            return
        with open(self.args.pgn + ".part", "w", encoding="utf-8") as f:
            for g in self.ordered_games():
                f.write(g["_text"] if "_text" in g else "")
        os.replace(self.args.pgn + ".part", self.args.pgn)

    def tally(self):
        a, b = self.first["name"], self.second["name"]
        t = {"w": 0, "d": 0, "l": 0, "none": 0, "time": {a: 0, b: 0}, "ends": {},
             "faults": 0}
        for g in self.ordered_games():
            res, end = g.get("Result", "*"), g["_end"]
            white_is_a = g.get("White", "") == a
            reason = re.sub(r"\d+", "N", end) or "(none)"
            t["ends"][reason] = t["ends"].get(reason, 0) + 1
            if FAULT.search(end):
                t["faults"] += 1
            if res == "1/2-1/2":
                t["d"] += 1
            elif res in ("1-0", "0-1"):
                a_won = (res == "1-0") == white_is_a
                t["w" if a_won else "l"] += 1
                if re.search(r"on time|flag fell", end, re.I):
                    t["time"][b if a_won else a] += 1
            else:
                t["none"] += 1
        return t

    def summary_line(self):
        t = self.tally()
        n = t["w"] + t["d"] + t["l"]
        elo, margin = elo_margin(t["w"], t["d"], t["l"])
        return (f"{t['w']}-{t['d']}-{t['l']} ({n} games) Elo {fmt(elo)} +/- {fmt(margin)}, "
                f"time losses {sum(t['time'].values())}")

    def report(self):
        a, b = self.first["name"], self.second["name"]
        t = self.tally()
        n = t["w"] + t["d"] + t["l"]
        elo, margin = elo_margin(t["w"], t["d"], t["l"])
        points = t["w"] + t["d"] / 2
        print(f"match: {a} vs {b}, tc {self.args.tc}, {n} games with a result"
              f" of {self.args.games}")
        print(f"score of {a}: {t['w']}-{t['d']}-{t['l']} (W-D-L), {points:g}/{n}"
              + (f" = {100 * points / n:.1f}%" if n else ""))
        print(f"elo difference: {fmt(elo)} +/- {fmt(margin)} (95%)")
        print(f"time losses: {a} {t['time'][a]}, {b} {t['time'][b]}")
        crashed = [s for g, s in self.results.values() if " crashed " in s]
        print(f"faults (illegal move, crash, false claim): {t['faults'] + len(crashed)}")
        for reason, count in sorted(t["ends"].items(), key=lambda kv: -kv[1]):
            print(f"  {count:4d}  {reason}")
        for s in sorted(set(crashed)):
            print(f"  pairs: {crashed.count(s)}  {s} (its game counted as xboard scored it)")
        failed = [s for g, s in self.results.values() if s != "ok" and s not in crashed]
        for s in sorted(set(failed)):
            print(f"  pairs: {failed.count(s)}  {s}")
        if failed:
            print(f"pairs that did not finish: {len(failed)} ({', '.join(sorted(set(failed)))})")
        ok = not failed and t["none"] == 0 and n == self.args.games
        if self.args.fail_on_time_loss and sum(t["time"].values()):
            ok = False
        if self.args.fail_on_fault and (t["faults"] or crashed):
            ok = False
        return ok


def elo_margin(w, d, l):
    """The Elo difference of a score and the half-width of its 95% interval (trinomial)."""
    n = w + d + l
    if n == 0:
        return None, None
    p = (w + d / 2) / n
    var = (w * (1 - p) ** 2 + d * (0.5 - p) ** 2 + l * p ** 2) / n
    se = math.sqrt(var / n)

    def elo(x):
        x = min(max(x, 1e-6), 1 - 1e-6)
        return -400 * math.log10(1 / x - 1)

    lo, hi = elo(p - 1.96 * se), elo(p + 1.96 * se)
    return elo(p), (hi - lo) / 2


def fmt(x):
    if x is None:
        return "n/a"
    if abs(x) > 2000:
        return "inf" if x > 0 else "-inf"
    return f"{x:.0f}" if round(x) != 0 else "0"


def stop_group(proc):
    if proc.poll() is None:
        stop_pid(proc.pid)
        try:
            proc.wait(3)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()


def stop_pid(pid):
    try:
        os.killpg(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass


def keep_text(parse):
    """parse_pgn that also keeps each game's own text (for the PGN written out)."""
    def wrapped(text):
        chunks = [c for c in re.split(r"\n(?=\[Event )", text.strip()) if c.strip()]
        games = parse(text)
        for g, c in zip(games, chunks):
            g["_text"] = c.strip() + "\n\n"
        return games
    return wrapped


parse_pgn = keep_text(parse_pgn)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--engine", nargs="+", action="append", required=True,
                    metavar="KEY=VALUE", help="an engine (give two)")
    ap.add_argument("--games", type=int, default=2)
    ap.add_argument("--tc", default="10+0.1")
    ap.add_argument("--concurrency", type=int, default=1, help="pairs of games at once")
    ap.add_argument("--fens", help="starting positions, one FEN a line")
    ap.add_argument("--pgn", help="the games are written here")
    ap.add_argument("--threads", type=int, default=1, help="cores given to each engine")
    ap.add_argument("--ponder", action="store_true", help="both engines ponder")
    ap.add_argument("--max-moves", type=int, default=200,
                    help="a game this long is adjudicated a draw")
    ap.add_argument("--nice", type=int, default=10)
    ap.add_argument("--keep", help="keep each pair's logs (xboard, polyglot) in this folder")
    ap.add_argument("--work", help="folder for the working directories (default: $TMPDIR)")
    ap.add_argument("--progress", action="store_true", help="a line after every pair")
    ap.add_argument("--fail-on-time-loss", action="store_true")
    ap.add_argument("--fail-on-fault", action="store_true")
    args = ap.parse_args()
    if len(args.engine) != 2:
        raise SystemExit("match: give exactly two --engine")
    if args.games < 1 or args.concurrency < 1:
        raise SystemExit("match: --games and --concurrency must be positive")
    for tool in ("xboard", "polyglot", "xvfb-run"):
        if shutil.which(tool) is None and shutil.which(tool, path="/usr/games") is None:
            raise SystemExit(f"match: {tool} is needed (Debian package "
                             f"{'xvfb' if tool == 'xvfb-run' else tool})")
    os.environ["PATH"] += os.pathsep + "/usr/games"
    if os.environ.get("MATCH_UNDER_XVFB") != "1":
        # One virtual X server for every xboard of the match.
        os.environ["MATCH_UNDER_XVFB"] = "1"
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 640x480x8", sys.executable,
               os.path.abspath(__file__)] + sys.argv[1:]
        os.execvp("xvfb-run", cmd)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    if args.work:
        os.makedirs(args.work, exist_ok=True)
    match = Match(args)
    signal.signal(signal.SIGTERM, match.stop)
    signal.signal(signal.SIGINT, match.stop)
    match.run()
    if match.stopping:
        print("match: stopped before the end", file=sys.stderr)
    ok = match.report()
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
