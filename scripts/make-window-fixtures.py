#!/usr/bin/env python3
"""Writes the files the end-to-end tests of the window search, and what a
search of each must find, worked out here independently of the program.

Usage: scripts/make-window-fixtures.py OUTPUT_DIR

  five.bin     200000 bytes of ordinary data (all above 15) with five wave
               sets of different scores at known offsets, one at offset 0
  plain.bin    50000 bytes of ordinary data with one block that is probed
               (it crosses the midline) but scores below the threshold
  empty.bin    no bytes at all: nothing is probed
  NAME.expect  for each: the size, the last probed offset and the expected
               candidates best first, one line each:
                 size N
                 last-probe P      (absent when nothing is probed)
                 candidate OFFSET SCORE HEX256
  dump.expect  a search of the 256-byte dump of candidate DUMP_RANK of
               five.bin: that block again, at offset 0

The files are the same on every run."""

import importlib.util
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("example", os.path.join(here, "make-example.py"))
example = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(example)

BLOCK = example.BLOCK
ACCEPT = example.ACCEPT
W = example

CYCLES = W.wave_set(*(W.cycles(n, W.sine) for n in (1, 2, 3, 4)),
                    *(W.cycles(n, W.triangle) for n in (1, 2, 3, 4)))
SAWS = W.wave_set(*(W.quantise(W.saw_up, depth) for depth in (1, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3)))

# (file, size, [(offset, block)]). Offsets are not in score order, so the
# ranking is visible; every block is fenced by bytes above 15.
FILES = [
    ("five.bin", 200000, [(0, W.SOFT_SHAPES), (5000, W.BASIC_SHAPES), (77777, W.ORGAN),
                          (123456, SAWS), (199000, CYCLES)]),
    ("plain.bin", 50000, [(30000, W.NEAR_MISS)]),
    ("empty.bin", 0, []),
]
DUMP_RANK = 2


def build(size, blocks):
    filler = W.Filler(20261214 + size)
    data = bytearray(filler.byte() for _ in range(size))
    for offset, block in blocks:
        data[offset:offset + BLOCK] = bytes(block)
        assert offset == 0 or data[offset - 1] > 15
        assert offset + BLOCK == size or data[offset + BLOCK] > 15
    return bytes(data)


def expectation(size, blocks):
    """Every block is probed (all cross the midline); those scoring 200 or
    more are candidates, best first, equal scores in offset order."""
    lines = [f"size {size}"]
    probed = [offset for offset, block in blocks if W.crosses_mid(block)]
    if probed:
        lines.append(f"last-probe {max(probed)}")
    accepted = [(offset, W.score(block), block) for offset, block in blocks if W.score(block) >= ACCEPT]
    accepted.sort(key=lambda c: (-c[1], c[0]))
    for offset, value, block in accepted:
        lines.append(f"candidate {offset} {value} " + "".join(f"{s:X}" for s in block))
    return accepted, "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, size, blocks in FILES:
        accepted, text = expectation(size, blocks)
        if name == "five.bin":
            assert len({value for _, value, _ in accepted}) == 5, "scores must differ"
            _, value, block = accepted[DUMP_RANK - 1]
            with open(os.path.join(out, "dump.expect"), "w") as f:
                f.write(f"size {BLOCK}\nlast-probe 0\ncandidate 0 {value} " +
                        "".join(f"{s:X}" for s in block) + "\n")
        else:
            assert not accepted
        with open(os.path.join(out, name), "wb") as f:
            f.write(build(size, blocks))
        with open(os.path.join(out, name.replace(".bin", ".expect")), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
