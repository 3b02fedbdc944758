#!/usr/bin/env python3
"""Writes won endings as FEN lines, one per line, from seeded random placements.

  won_endings.py [COUNT] [SEED]   (defaults: 30 positions, seed 20)

Kinds in turn: K+Q, K+R, K+B+B, K+Q+B, K+R+N, K+B+N against a lone king, and K+Q against
K+R; the strong side alternates between White and Black and is always to move. A placement
is kept when the kings are not next to each other, the weak side is not in check, the two
bishops of K+B+B stand on squares of both colours and no piece is left en prise to the bare
king (the weak king touches no strong piece unless that piece is guarded by its own king).
"""
import random
import sys

KINDS = ["Q", "R", "BB", "QB", "RN", "BN", "Q/r"]


def attacks(board, sq, target):
    """True when the piece on sq (file, rank) attacks target on board (dict sq -> letter)."""
    p = board[sq].upper()
    fx, fy = sq
    tx, ty = target
    dx, dy = tx - fx, ty - fy
    if p == "K":
        return max(abs(dx), abs(dy)) == 1
    if p == "N":
        return sorted((abs(dx), abs(dy))) == [1, 2]
    lines = []
    if p in "RQ":
        lines += [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if p in "BQ":
        lines += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    for sx, sy in lines:
        x, y = fx + sx, fy + sy
        while 0 <= x < 8 and 0 <= y < 8:
            if (x, y) == target:
                return True
            if (x, y) in board:
                break
            x, y = x + sx, y + sy
    return False


def attacked_by(board, target, white):
    return any(attacks(board, sq, target) for sq, p in board.items()
               if sq != target and p.isupper() == white)


def fen(board, white_to_move):
    rows = []
    for y in range(7, -1, -1):
        row, gap = "", 0
        for x in range(8):
            if (x, y) in board:
                if gap:
                    row += str(gap)
                    gap = 0
                row += board[(x, y)]
            else:
                gap += 1
        rows.append(row + (str(gap) if gap else ""))
    return "/".join(rows) + (" w" if white_to_move else " b") + " - - 0 1"


def placement(rng, kind, strong_white):
    strong, weak = kind.split("/") if "/" in kind else (kind, "")
    while True:
        squares = rng.sample([(x, y) for x in range(8) for y in range(8)], 2 + len(strong) + len(weak))
        board = {}
        sk, wk = squares[0], squares[1]
        board[sk] = "K" if strong_white else "k"
        board[wk] = "k" if strong_white else "K"
        for sq, p in zip(squares[2:], strong + weak.upper()):
            mine = sq in squares[2:2 + len(strong)]
            white = strong_white if mine else not strong_white
            board[sq] = p.upper() if white else p.lower()
        if max(abs(sk[0] - wk[0]), abs(sk[1] - wk[1])) <= 1:
            continue
        if attacked_by(board, wk, strong_white):
            continue
        if strong == "BB":
            colours = {(x + y) % 2 for (x, y), p in board.items() if p.upper() == "B"}
            if len(colours) != 2:
                continue
        # No strong piece hangs to the weak side.
        hanging = any(p.isupper() == strong_white and p.upper() != "K" and
                      attacked_by(board, sq, not strong_white) and
                      not attacked_by(board, sq, strong_white)
                      for sq, p in board.items())
        if hanging:
            continue
        return fen(board, strong_white)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 30
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    rng = random.Random(seed)
    for i in range(count):
        kind = KINDS[i % len(KINDS)]
        print(fen_line := placement(rng, kind, i % 2 == 0), kind)


if __name__ == "__main__":
    main()
