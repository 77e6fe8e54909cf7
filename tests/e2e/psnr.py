"""PSNR of two PNG pictures of the same size, over red, green and blue:
'inf' when they are identical. Usage: psnr.py A.png B.png [more pairs...];
prints one value per pair."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import read_png  # noqa: E402


def psnr(a_path, b_path):
    wa, ha, bpa, ra = read_png(a_path)
    wb, hb, bpb, rb = read_png(b_path)
    if (wa, ha) != (wb, hb):
        raise ValueError('%s and %s differ in size' % (a_path, b_path))
    total = 0
    for row_a, row_b in zip(ra, rb):
        for x in range(wa):
            for c in range(3):
                d = row_a[x * bpa + c] - row_b[x * bpb + c]
                total += d * d
    if total == 0:
        return float('inf')
    mse = total / (wa * ha * 3)
    return 10 * math.log10(255 * 255 / mse)


if __name__ == '__main__':
    args = sys.argv[1:]
    for i in range(0, len(args) - 1, 2):
        print('%.2f' % psnr(args[i], args[i + 1]))
