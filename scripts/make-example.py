#!/usr/bin/env python3
"""Writes examples/example.bin: a few KiB of ordinary data (text and
pseudo-random bytes, all above 15) with wave sets of simple shapes embedded
at fixed offsets, plus one near-miss that the search probes but rejects.

Usage: scripts/make-example.py [OUTPUT]   (default: examples/example.bin)
Prints one line per embedded block: offset, hex offset, score, kind, name.
The output is the same on every run and every machine."""

import math
import os
import sys

BLOCK = 256
WAVE = 32
ACCEPT = 200
FILE_SIZE = 6144


# --- shapes: functions of the phase t in [0, 1), values in [-1, 1] --------

def sine(t):
    return math.sin(2 * math.pi * t)


def triangle(t):
    return 1 - 4 * abs(((t + 0.25) % 1) - 0.5)


def square(t):
    return 1.0 if t < 0.5 else -1.0


def saw_up(t):
    return 2 * ((t + 0.5) % 1) - 1


def saw_down(t):
    return -saw_up(t)


def pulse(width):
    return lambda t: 1.0 if t < width else -1.0


def harmonics(*weights):
    total = sum(abs(w) for w in weights)
    return lambda t: sum(w * math.sin(2 * math.pi * (k + 1) * t) for k, w in enumerate(weights)) / total


def cycles(n, shape):
    return lambda t: shape((n * t) % 1)


def quantise(shape, depth=1.0):
    """32 samples 0..15, taken at the middle of each step so that a shape
    that is point-symmetric about its centre stays so after rounding."""
    return [max(0, min(15, int(math.floor(7.5 + 7.5 * depth * shape((j + 0.5) / WAVE) + 0.5))))
            for j in range(WAVE)]


# --- the wave-likeness index, kept here so the script can vouch for what it embeds

def score(block):
    total = 0
    waves = [block[w * WAVE:(w + 1) * WAVE] for w in range(8)]
    for w, s in enumerate(waves):
        total += 2 * len(set(s))
        d = abs(sum(s) - 240)
        total += -4 if d > 10 else (4 if d < 5 else 0)
        for j in range(16):
            b = abs(s[j] + s[31 - j] - 15)
            total += {0: 4, 1: 2, 2: 1, 13: -1, 14: -2, 15: -4}.get(b, 0)
        for v in waves[w + 1:]:
            if sum(1 for a, c in zip(s, v) if a == c) > 16:
                total -= 8
    return total


def crosses_mid(block):
    return all(min(block[w * WAVE:(w + 1) * WAVE]) <= 7 and max(block[w * WAVE:(w + 1) * WAVE]) >= 8
               for w in range(8))


def wave_set(*shapes):
    block = []
    for shape in shapes:
        block += shape if isinstance(shape, list) else quantise(shape)
    assert len(block) == BLOCK
    return block


BASIC_SHAPES = wave_set(sine, triangle, square, saw_up, saw_down, pulse(0.25), cycles(2, sine),
                        harmonics(1, 0.5))
ORGAN = wave_set(harmonics(1), harmonics(1, 0, 0.33), harmonics(1, 0.5, 0.33), harmonics(1, 0, 0.33, 0, 0.2),
                 harmonics(0.5, 1), harmonics(1, 0.7, 0.5, 0.35), cycles(3, sine), harmonics(1, 0, 0, 0.6))
SOFT_SHAPES = wave_set(*(quantise(s, 0.6) for s in (sine, triangle, square, saw_up, saw_down, pulse(0.25),
                                                    cycles(2, triangle), cycles(2, square))))
# Just below the threshold: eight lopsided two-level pulses (high level for
# the first `width` samples), off balance and with little point symmetry.
NEAR_MISS = wave_set(*([hi] * width + [lo] * (WAVE - width) for lo, hi, width in
                       [(7, 10, 24), (3, 8, 27), (6, 13, 11), (2, 8, 22),
                        (7, 9, 9), (1, 12, 26), (2, 13, 19), (5, 10, 14)]))

# (offset, kind, name, block). Offsets are spread through the file and need
# no alignment; each block is fenced by bytes above 15, so no shifted window
# around it holds 256 small values.
EMBEDDED = [
    (1024, "wave-set", "basic shapes", BASIC_SHAPES),
    (2345, "wave-set", "organ harmonics", ORGAN),
    (3584, "wave-set", "soft shapes", SOFT_SHAPES),
    (4660, "wave-set", "basic shapes again (ties with the first copy)", BASIC_SHAPES),
    (5376, "near-miss", "lopsided pulses", NEAR_MISS),
]

TEXT = (b"WAVELODE EXAMPLE DATA\n"
        b"This file stands in for a memory dump of an old sound chip: mostly text and\n"
        b"code-like bytes, with a few 256-byte tables of eight 32-step, 4-bit waveforms\n"
        b"hidden in between. Scan it to see them ranked by how wave-like they look.\n")


class Filler:
    """Pseudo-random bytes 16..255 from a fixed linear congruential generator."""

    def __init__(self, seed):
        self.state = seed

    def byte(self):
        self.state = (self.state * 1103515245 + 12345) % (1 << 31)
        return 16 + (self.state >> 16) % 240


def build():
    data = bytearray()
    filler = Filler(20261214)
    while len(data) < FILE_SIZE:
        data.append(filler.byte())
    data[0:len(TEXT)] = TEXT
    for offset, _kind, _name, block in EMBEDDED:
        assert offset >= len(TEXT) + 1 and offset + BLOCK < FILE_SIZE
        data[offset:offset + BLOCK] = bytes(block)
        assert data[offset - 1] > 15 and data[offset + BLOCK] > 15
    return bytes(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "examples", "example.bin")
    for offset, kind, name, block in EMBEDDED:
        value = score(block)
        assert crosses_mid(block), name
        assert (value >= ACCEPT) == (kind == "wave-set"), (name, value)
    data = build()
    with open(output, "wb") as f:
        f.write(data)
    for offset, kind, name, block in EMBEDDED:
        print(f"{offset}\t0x{offset:X}\t{score(block)}\t{kind}\t{name}")


if __name__ == "__main__":
    main()
