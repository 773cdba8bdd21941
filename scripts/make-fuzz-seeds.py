#!/usr/bin/env python3
"""Writes the seed corpus of the search fuzzer (fuzz/SearchFuzzer.cpp) into
OUTPUT_DIR: the example and its packed forms cut into pieces, noise with the
example's sets in it, and runs of zeros, each under a few search settings.

Usage: scripts/make-fuzz-seeds.py OUTPUT_DIR [MAX_LEN]   (default 2048)

An input is six bytes of settings (read window, slice, threads, vector
unit, measured size) and then pairs (value, run length - 1) that the fuzzer
widens into bytes; runs keep long zero padding short. No seed is longer than
MAX_LEN, the fuzzer's -max_len. The output is the same on every run."""

import importlib.util
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")
found = importlib.util.spec_from_file_location("make_example", os.path.join(HERE, "make-example.py"))
example = importlib.util.module_from_spec(found)
found.loader.exec_module(example)

SETS = [example.BASIC_SHAPES, example.ORGAN, example.SOFT_SHAPES, example.NEAR_MISS]

# (window offsets, slice offsets, slice factor, threads, vector unit, size byte):
# one window and slice over everything, small windows and slices that cut
# blocks apart on several threads, and measured sizes short and long.
SETTINGS = [
    (65536, 65536, 1, 1, 0, 0),
    (257, 300, 1, 3, 1, 0),
    (31, 1, 16, 2, 2, 0),
    (4096, 700, 2, 3, 3, 210),
    (100, 128, 1, 2, 2, 250),
]


def header(window, slice_offsets, factor, threads, unit, size_byte):
    w = window - 1
    s = slice_offsets - 1
    return bytes([w & 0xFF, w >> 8, s & 0xFF, s >> 8,
                  (factor - 1) << 4 | unit << 2 | (threads - 1), size_byte])


def runs(data):
    """The pairs that widen back into `data`."""
    out = bytearray()
    k = 0
    while k < len(data):
        n = 1
        while k + n < len(data) and n < 256 and data[k + n] == data[k]:
            n += 1
        out += bytes([data[k], n - 1])
        k += n
    return bytes(out)


def pieces(data, room):
    """Consecutive cuts of `data`, overlapping by a block, each of whose
    pairs fit in `room` bytes."""
    start = 0
    while start < len(data):
        end = start + 1
        while end < len(data) and len(runs(data[start:end + 1])) <= room:
            end += 1
        yield data[start:end]
        if end == len(data):
            break
        start = max(start + 1, end - example.BLOCK)


def bodies(max_len):
    rng = random.Random(23)
    room = max_len - 6
    for name in ("example.bin", "example-packed-hi.bin", "example-packed-lo.bin"):
        with open(os.path.join(EXAMPLES, name), "rb") as f:
            for k, piece in enumerate(pieces(f.read(), room)):
                yield "%s-%d" % (name.split(".")[0], k), runs(piece)
    for k, block in enumerate(SETS):
        noise = bytes(rng.randrange(256) for _ in range(300))
        yield "noise-set-%d" % k, runs(noise + bytes(block) + noise)
        nibbles = bytes(rng.randrange(16) for _ in range(300))
        yield "nibbles-set-%d" % k, runs(nibbles + bytes(block) + nibbles[:100])
        yield "zeros-set-%d" % k, runs(bytes(1024) + bytes(block) + bytes(2048))
    yield "zeros", runs(bytes(8192))
    yield "zeros-then-noise", runs(bytes(3000) + bytes(rng.randrange(16, 256) for _ in range(200)))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out_dir = sys.argv[1]
    max_len = int(sys.argv[2]) if len(sys.argv) == 3 else 2048
    os.makedirs(out_dir, exist_ok=True)
    for name, body in bodies(max_len):
        for k, settings in enumerate(SETTINGS):
            seed = header(*settings) + body
            if len(seed) > max_len:
                sys.exit("seed %s is %d bytes, more than %d" % (name, len(seed), max_len))
            with open(os.path.join(out_dir, "%s.%d" % (name, k)), "wb") as f:
                f.write(seed)


if __name__ == "__main__":
    main()
