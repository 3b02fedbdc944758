"""A small, independent model of the rules of chess for judging the engine's output.

Positions are read from FEN; legal_moves() lists the legal moves in coordinate text
(e2e4, e7e8q, e1g1 for castling), push() plays one. Written for clarity, not speed.
"""

FILES = "abcdefgh"
KNIGHT = [(1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1)]
KING = [(1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)]
ROOK = [(1, 0), (-1, 0), (0, 1), (0, -1)]
BISHOP = [(1, 1), (1, -1), (-1, 1), (-1, -1)]


def sq_name(f, r):
    return FILES[f] + str(r + 1)


def parse_sq(s):
    return FILES.index(s[0]), int(s[1]) - 1


class Position:
    def __init__(self, fen="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"):
        parts = fen.split()
        if len(parts) < 4:
            raise ValueError("short FEN")
        self.board = {}
        rows = parts[0].split("/")
        if len(rows) != 8:
            raise ValueError("ranks")
        for i, row in enumerate(rows):
            r = 7 - i
            f = 0
            for ch in row:
                if ch.isdigit():
                    f += int(ch)
                else:
                    if ch.lower() not in "pnbrqk" or f > 7:
                        raise ValueError("piece")
                    self.board[(f, r)] = ch
                    f += 1
            if f != 8:
                raise ValueError("rank length")
        self.white = parts[1] == "w"
        self.castling = "" if parts[2] == "-" else parts[2]
        self.ep = None if parts[3] == "-" else parse_sq(parts[3])
        self.halfmove = int(parts[4]) if len(parts) > 4 else 0
        self.fullmove = int(parts[5]) if len(parts) > 5 else 1

    def copy(self):
        p = Position.__new__(Position)
        p.board = dict(self.board)
        p.white = self.white
        p.castling = self.castling
        p.ep = self.ep
        p.halfmove = self.halfmove
        p.fullmove = self.fullmove
        return p

    def own(self, piece, white):
        return piece is not None and piece.isupper() == white

    def attacked(self, sq, by_white):
        f, r = sq
        b = self.board
        pawn_dir = -1 if by_white else 1
        for df in (-1, 1):
            p = b.get((f + df, r + pawn_dir))
            if p == ("P" if by_white else "p"):
                return True
        for df, dr in KNIGHT:
            if b.get((f + df, r + dr)) == ("N" if by_white else "n"):
                return True
        for df, dr in KING:
            if b.get((f + df, r + dr)) == ("K" if by_white else "k"):
                return True
        for dirs, kinds in ((ROOK, "rq"), (BISHOP, "bq")):
            for df, dr in dirs:
                x, y = f + df, r + dr
                while 0 <= x < 8 and 0 <= y < 8:
                    p = b.get((x, y))
                    if p is not None:
                        if p.isupper() == by_white and p.lower() in kinds:
                            return True
                        break
                    x += df
                    y += dr
        return False

    def king(self, white):
        for sq, p in self.board.items():
            if p == ("K" if white else "k"):
                return sq
        return None

    def in_check(self):
        k = self.king(self.white)
        return k is not None and self.attacked(k, not self.white)

    def pseudo(self):
        b = self.board
        w = self.white
        out = []
        for (f, r), p in list(b.items()):
            if not self.own(p, w):
                continue
            kind = p.lower()
            if kind == "p":
                d = 1 if w else -1
                last = 7 if w else 0
                start = 1 if w else 6
                promo = ["q", "r", "b", "n"]
                if 0 <= r + d < 8 and (f, r + d) not in b:
                    if r + d == last:
                        out += [((f, r), (f, r + d), q) for q in promo]
                    else:
                        out.append(((f, r), (f, r + d), ""))
                        if r == start and (f, r + 2 * d) not in b:
                            out.append(((f, r), (f, r + 2 * d), ""))
                for df in (-1, 1):
                    t = (f + df, r + d)
                    if not (0 <= t[0] < 8 and 0 <= t[1] < 8):
                        continue
                    q = b.get(t)
                    if (q is not None and not self.own(q, w)) or t == self.ep:
                        if t == self.ep and q is None:
                            # the captured pawn must be there
                            if b.get((t[0], r)) != ("p" if w else "P"):
                                continue
                        if r + d == last:
                            out += [((f, r), t, x) for x in promo]
                        else:
                            out.append(((f, r), t, ""))
            elif kind in "nk":
                for df, dr in (KNIGHT if kind == "n" else KING):
                    t = (f + df, r + dr)
                    if 0 <= t[0] < 8 and 0 <= t[1] < 8 and not self.own(b.get(t), w):
                        out.append(((f, r), t, ""))
            else:
                dirs = {"r": ROOK, "b": BISHOP, "q": ROOK + BISHOP}[kind]
                for df, dr in dirs:
                    x, y = f + df, r + dr
                    while 0 <= x < 8 and 0 <= y < 8:
                        q = b.get((x, y))
                        if self.own(q, w):
                            break
                        out.append(((f, r), (x, y), ""))
                        if q is not None:
                            break
                        x += df
                        y += dr
        # castling
        rank = 0 if w else 7
        k = "K" if w else "k"
        rook = "R" if w else "r"
        if b.get((4, rank)) == k and not self.in_check():
            if (("K" if w else "k") in self.castling and b.get((7, rank)) == rook
                    and (5, rank) not in b and (6, rank) not in b
                    and not self.attacked((5, rank), not w) and not self.attacked((6, rank), not w)):
                out.append(((4, rank), (6, rank), ""))
            if (("Q" if w else "q") in self.castling and b.get((0, rank)) == rook
                    and (1, rank) not in b and (2, rank) not in b and (3, rank) not in b
                    and not self.attacked((3, rank), not w) and not self.attacked((2, rank), not w)):
                out.append(((4, rank), (2, rank), ""))
        return out

    def _apply(self, fr, to, promo):
        b = self.board
        p = b.pop(fr)
        w = p.isupper()
        captured = b.get(to)
        if p.lower() == "p" and to == self.ep and captured is None:
            b.pop((to[0], fr[1]), None)
            captured = "p"
        if p.lower() == "k" and abs(to[0] - fr[0]) == 2:
            rank = fr[1]
            if to[0] == 6:
                b[(5, rank)] = b.pop((7, rank))
            else:
                b[(3, rank)] = b.pop((0, rank))
        b[to] = (promo.upper() if w else promo) if promo else p
        self.ep = None
        if p.lower() == "p" and abs(to[1] - fr[1]) == 2:
            self.ep = (fr[0], (fr[1] + to[1]) // 2)
        lost = ""
        for sq, rights in (((4, 0), "KQ"), ((4, 7), "kq"), ((0, 0), "Q"), ((7, 0), "K"),
                           ((0, 7), "q"), ((7, 7), "k")):
            if fr == sq or to == sq:
                lost += rights
        self.castling = "".join(c for c in self.castling if c not in lost)
        self.halfmove = 0 if (p.lower() == "p" or captured) else self.halfmove + 1
        if not self.white:
            self.fullmove += 1
        self.white = not self.white

    def legal(self):
        res = []
        for fr, to, promo in self.pseudo():
            q = self.copy()
            q._apply(fr, to, promo)
            k = q.king(self.white)
            if k is not None and q.attacked(k, not self.white):
                continue
            res.append(sq_name(*fr) + sq_name(*to) + promo)
        return res

    def push(self, text):
        if text not in self.legal():
            raise ValueError("illegal move " + text)
        self._apply(parse_sq(text[0:2]), parse_sq(text[2:4]), text[4:5])

    def fen(self):
        rows = []
        for r in range(7, -1, -1):
            row, empty = "", 0
            for f in range(8):
                p = self.board.get((f, r))
                if p is None:
                    empty += 1
                else:
                    if empty:
                        row += str(empty)
                        empty = 0
                    row += p
            if empty:
                row += str(empty)
            rows.append(row)
        ep = sq_name(*self.ep) if self.ep else "-"
        return "%s %s %s %s %d %d" % ("/".join(rows), "w" if self.white else "b",
                                      self.castling or "-", ep, self.halfmove, self.fullmove)


def perft(pos, depth):
    if depth == 0:
        return 1
    n = 0
    for m in pos.legal():
        q = pos.copy()
        q.push(m)
        n += perft(q, depth - 1)
    return n


if __name__ == "__main__":
    # Self-check against well-known counts.
    assert perft(Position(), 3) == 8902
    kiwi = Position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1")
    assert perft(kiwi, 2) == 2039
    p3 = Position("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1")
    assert perft(p3, 3) == 2812
    p4 = Position("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1")
    assert perft(p4, 2) == 264
    print("ok")
