#!/usr/bin/env python3
"""Tells drawn text from "tofu": checks that a text area of a screenshot
holds glyph shapes and not the hollow boxes a font without the characters
draws in their place.

Usage: glyph_check.py SHOT.png "L T R B" TEXT
The rectangle is in the screenshot's pixels; TEXT is the text shown there.
Exits 0 when the area has ink in at least half as many separate shapes as
TEXT has non-Latin characters, and none of them is a hollow box."""
import statistics
import subprocess
import sys


def grey_pixels(shot, left, top, right, bottom):
    """Rows of 0..255 grey values of the area, read through ImageMagick."""
    pgm = subprocess.run(
        ["convert", shot, "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
         "-colorspace", "gray", "-depth", "8", "-compress", "none", "pgm:-"],
        capture_output=True, text=True, check=True).stdout.split()
    width, height = int(pgm[1]), int(pgm[2])
    values = list(map(int, pgm[4:]))
    return [values[y * width:(y + 1) * width] for y in range(height)]


def ink_mask(rows):
    """Ink is what differs clearly from the area's dominant background, so
    dark text on a light face and light text on a caption bar both count."""
    background = statistics.median(v for row in rows for v in row)
    return [[abs(v - background) > 64 for v in row] for row in rows]


def components(mask):
    """8-connected shapes of ink, each as a list of (x, y)."""
    height, width = len(mask), len(mask[0]) if mask else 0
    seen = [[False] * width for _ in range(height)]
    shapes = []
    for y in range(height):
        for x in range(width):
            if not mask[y][x] or seen[y][x]:
                continue
            stack, shape = [(x, y)], []
            seen[y][x] = True
            while stack:
                cx, cy = stack.pop()
                shape.append((cx, cy))
                for nx in (cx - 1, cx, cx + 1):
                    for ny in (cy - 1, cy, cy + 1):
                        if 0 <= nx < width and 0 <= ny < height and mask[ny][nx] and not seen[ny][nx]:
                            seen[ny][nx] = True
                            stack.append((nx, ny))
            shapes.append(shape)
    return shapes


def is_hollow_box(shape):
    """A rectangle outline at least 4x4: every pixel of the bounding box's
    edges inked and nothing inside."""
    xs = [x for x, _ in shape]
    ys = [y for _, y in shape]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    if x1 - x0 < 3 or y1 - y0 < 3:
        return False
    outline = 2 * (x1 - x0 + 1) + 2 * (y1 - y0 - 1)
    on_edge = sum(1 for x, y in shape if x in (x0, x1) or y in (y0, y1))
    return on_edge == len(shape) == outline


def main():
    shot, rect = sys.argv[1], sys.argv[2]
    characters = sum(1 for c in sys.argv[3] if ord(c) > 0x7F)
    left, top, right, bottom = map(int, rect.split())
    shapes = [s for s in components(ink_mask(grey_pixels(shot, left, top, right, bottom)))
              if len(s) > 1]
    boxes = sum(1 for s in shapes if is_hollow_box(s))
    print(f"{len(shapes)} shapes, {boxes} hollow boxes, {characters} characters expected")
    return 0 if boxes == 0 and len(shapes) * 2 >= characters else 1


if __name__ == "__main__":
    sys.exit(main())
