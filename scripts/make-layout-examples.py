#!/usr/bin/env python3
"""Writes the example's wave sets stored two samples per byte:
examples/example-packed-hi.bin (high nibble first) and
examples/example-packed-lo.bin (low nibble first), 3072 bytes each.

Usage: scripts/make-layout-examples.py [OUTPUT_DIR]   (default: examples/)
Prints one line per embedded block and layout: layout, offset, hex offset,
score, kind, name. The output is the same on every run and every machine.

The filler is pseudo-random bytes whose two nibbles are both 0..7: a wave
made of them never crosses the midline, so only blocks that reach into a set
can pass the tests. The script walks every offset as the search does and
checks that each accepted block is a set or overlaps one that scores higher,
so the distinct listing is exactly the four sets."""

import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("make_example", os.path.join(HERE, "make-example.py"))
example = importlib.util.module_from_spec(found)
found.loader.exec_module(example)

PACKED_BLOCK = example.BLOCK // 2
FILE_SIZE = 3072

# Same blocks as examples/example.bin, at byte offsets that put sets on even
# and odd offsets alike.
EMBEDDED = [
    (512, "wave-set", "basic shapes", example.BASIC_SHAPES),
    (1173, "wave-set", "organ harmonics", example.ORGAN),
    (1792, "wave-set", "soft shapes", example.SOFT_SHAPES),
    (2330, "wave-set", "basic shapes again (ties with the first copy)", example.BASIC_SHAPES),
    (2688, "near-miss", "lopsided pulses", example.NEAR_MISS),
]

LAYOUTS = {"packed-hi": True, "packed-lo": False}


def pack(samples, high_first):
    pairs = zip(samples[0::2], samples[1::2])
    return bytes((a << 4 | b) if high_first else (b << 4 | a) for a, b in pairs)


def unpack(data, high_first):
    samples = []
    for byte in data:
        hi, lo = byte >> 4, byte & 0x0F
        samples += [hi, lo] if high_first else [lo, hi]
    return samples


def build(high_first):
    filler = example.Filler(20261215)
    data = bytearray()
    while len(data) < FILE_SIZE:
        value = filler.byte()
        data.append((value & 0x07) << 4 | (value >> 4) & 0x07)
    for offset, _kind, _name, block in EMBEDDED:
        data[offset:offset + PACKED_BLOCK] = pack(block, high_first)
    return bytes(data)


def check(data, high_first, layout):
    sets = [(offset, example.score(block)) for offset, kind, _name, block in EMBEDDED if kind == "wave-set"]
    for p in range(len(data) - PACKED_BLOCK + 1):
        samples = unpack(data[p:p + PACKED_BLOCK], high_first)
        if not example.crosses_mid(samples) or example.score(samples) < example.ACCEPT:
            continue
        value = example.score(samples)
        if (p, value) in sets:
            continue
        beaten = any(abs(p - offset) < PACKED_BLOCK and score > value for offset, score in sets)
        assert beaten, f"{layout}: block at {p} scores {value} and no set outranks it"


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "examples")
    for layout, high_first in LAYOUTS.items():
        data = build(high_first)
        check(data, high_first, layout)
        with open(os.path.join(out_dir, f"example-{layout}.bin"), "wb") as f:
            f.write(data)
        for offset, kind, name, block in EMBEDDED:
            print(f"{layout}\t{offset}\t0x{offset:X}\t{example.score(block)}\t{kind}\t{name}")


if __name__ == "__main__":
    main()
