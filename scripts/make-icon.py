#!/usr/bin/env python3
"""Writes res/Wavelode.ico: a green wave over dark bars, as 32x32 24-bit and
16x16 16-colour images. Run from anywhere; the output path may be given."""
import math
import struct
import sys
from pathlib import Path

# The standard 16-colour palette (blue, green, red, reserved per entry).
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]  # as (r, g, b)
BLACK, DARK_GREEN, GREEN, GREY = 0, 2, 10, 8


def wave_height(x, size):
    """Top row of the wave at column x: one sine period across the image."""
    phase = 2 * math.pi * (x + 0.5) / size
    return round((size - 1) * (0.5 - 0.38 * math.sin(phase)))


def motif(size):
    """Rows top to bottom of palette roles: a frame, bars below the wave line,
    the bright wave line itself."""
    rows = [[BLACK] * size for _ in range(size)]
    for x in range(size):
        top = wave_height(x, size)
        for y in range(top, size):
            rows[y][x] = DARK_GREEN
        rows[top][x] = GREEN
        if top + 1 < size:
            rows[top + 1][x] = GREEN
    for i in range(size):
        for y, x in ((0, i), (size - 1, i), (i, 0), (i, size - 1)):
            rows[y][x] = GREY
    return rows


def and_mask(size):
    """All pixels opaque; rows of 1-bit padded to 32 bits."""
    stride = ((size + 31) // 32) * 4
    return bytes(stride * size)


def bitmap_header(size, bits, colours):
    # Height doubled: the XOR image and the AND mask follow one another.
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def image24(size):
    rows = motif(size)
    stride = ((size * 3 + 3) // 4) * 4
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for role in row:
            r, g, b = PALETTE16[role]
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    return bitmap_header(size, 24, 0) + bytes(pixels) + and_mask(size)


def image4(size):
    rows = motif(size)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
    stride = ((size * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for x in range(0, size, 2):
            line.append((row[x] << 4) | row[x + 1])
        pixels += line + bytes(stride - len(line))
    return bitmap_header(size, 4, 16) + palette + bytes(pixels) + and_mask(size)


def icon_file(images):
    """images: (size, colour count, bits per pixel, DIB bytes)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, colours, bits, data in images:
        out += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(data for *_, data in images)


def main():
    default = Path(__file__).resolve().parent.parent / "res" / "Wavelode.ico"
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    target.write_bytes(icon_file([(32, 0, 24, image24(32)), (16, 16, 4, image4(16))]))


if __name__ == "__main__":
    main()
