#!/usr/bin/env python3
"""Prints how many pixels of two screenshots of one size differ by more than 8 in some channel,
within the given rectangles (X0 Y0 X1 Y1, top-left origin, ends excluded) or in the whole
picture; -1 when the sizes differ.
usage: bmp_changed.py A.bmp B.bmp [X0 Y0 X1 Y1]..."""
import struct
import sys


def load(name):
    data = open(name, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    return data, offset, width, height


a, offset, width, height = load(sys.argv[1])
b, offset_b, width_b, height_b = load(sys.argv[2])
if (width, height, offset) != (width_b, height_b, offset_b) or len(a) != len(b):
    print(-1)
    sys.exit(0)
numbers = [int(v) for v in sys.argv[3:]]
rects = [numbers[i:i + 4] for i in range(0, len(numbers) - 3, 4)] or [[0, 0, width, height]]
stride = (width * 3 + 3) & ~3
changed = 0
for x0, y0, x1, y1 in rects:
    x0, x1 = max(0, x0), min(width, x1)
    for y in range(max(0, y0), min(height, y1)):
        row = offset + (height - 1 - y) * stride
        start, end = row + 3 * x0, row + 3 * x1
        if a[start:end] == b[start:end]:
            continue
        for i in range(start, end, 3):
            if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > 8:
                changed += 1
print(changed)
