"""Measures what a viewer sees in a frame of the production (a PNG read by
pngread): its brightness and dominant hue, the dark specks that read as dirt,
and the contrast of light text over what lies behind it. Plain Python, so the
tests need no image libraries.

    python3 picture.py FRAME.png...   prints the figures of each frame
"""
import colorsys
import sys

from pngread import read_png


def luma_rows(path):
    """The frame as rows of Rec. 709 luma (0..255) and as (r, g, b) rows."""
    w, h, bpp, rows = read_png(path)
    lumas, colours = [], []
    for row in rows:
        lumas.append([0.2126 * row[x] + 0.7152 * row[x + 1] + 0.0722 * row[x + 2] for x in range(0, w * bpp, bpp)])
        colours.append([(row[x], row[x + 1], row[x + 2]) for x in range(0, w * bpp, bpp)])
    return w, h, lumas, colours


def mean_luma(lumas):
    return sum(map(sum, lumas)) / (len(lumas) * len(lumas[0]))


def dominant_hue(colours):
    """The hue (degrees) that most of the colourful light has, weighted by
    saturation times brightness, and its name; 'grey' for a colourless frame."""
    bins = [0.0] * 12
    for row in colours[::2]:
        for r, g, b in row[::2]:
            hue, sat, val = colorsys.rgb_to_hsv(r / 255.0, g / 255.0, b / 255.0)
            bins[int(hue * 12) % 12] += sat * val
    best = max(range(12), key=lambda i: bins[i])
    if bins[best] < 1e-6:
        return None, 'grey'
    names = ['red', 'orange', 'yellow', 'yellow-green', 'green', 'green-cyan', 'cyan', 'azure', 'blue',
             'violet', 'magenta', 'rose']
    return best * 30 + 15, names[best]


def count_specks(lumas, margin=24.0, exclude=()):
    """Isolated dark pixels: a pixel that is no brighter than its eight
    neighbours and darker by more than margin than 13 of the 16 pixels of the
    ring two steps away. A speck of one or two pixels passes; the dark side
    of an edge or a line does not (half its ring is as dark), nor the gap
    between two bright points. Boxes (x0, y0, x1, y1) in exclude are left
    out: text, whose letters hold dark counters by design."""
    h, w = len(lumas), len(lumas[0])
    ring = [(dx, dy) for dy in range(-2, 3) for dx in range(-2, 3) if max(abs(dx), abs(dy)) == 2]
    near = [(dx, dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dx or dy]
    specks = 0
    for y in range(2, h - 2):
        row = lumas[y]
        skip = [(x0, x1) for x0, y0, x1, y1 in exclude if y0 <= y < y1]
        for x in range(2, w - 2):
            v = row[x]
            # Cheap first test: darker than both horizontal ring pixels.
            if v + margin > row[x - 2] and v + margin > row[x + 2]:
                continue
            if any(lumas[y + dy][x + dx] < v for dx, dy in near):
                continue
            if any(x0 <= x < x1 for x0, x1 in skip):
                continue
            values = sorted(lumas[y + dy][x + dx] for dx, dy in ring)
            if values[3] - v > margin:
                specks += 1
    return specks


def linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def text_contrast(colours, box, text_luma=180.0):
    """Contrast ratio (WCAG) of light text inside box = (x0, y0, x1, y1):
    the text is the brightest 2 % of the pixels brighter than text_luma
    inside the box, the background the median of the box's pixels over the
    columns the text spans. None when the box holds no text."""
    x0, y0, x1, y1 = box
    text, columns = [], set()
    for y in range(y0, y1):
        for x in range(x0, x1):
            lum = luminance(colours[y][x])
            if 0.2126 * colours[y][x][0] + 0.7152 * colours[y][x][1] + 0.0722 * colours[y][x][2] > text_luma:
                text.append(lum)
                columns.add(x)
    if len(text) < 20:
        return None
    left, right = min(columns), max(columns)
    background = sorted(luminance(colours[y][x]) for y in range(y0, y1) for x in range(left, right + 1))
    text.sort()
    fg = text[int(len(text) * 0.98)]
    bg = background[len(background) // 2]
    return (fg + 0.05) / (bg + 0.05)


if __name__ == '__main__':
    for path in sys.argv[1:]:
        w, h, lumas, colours = luma_rows(path)
        hue, name = dominant_hue(colours)
        print('%s: mean luma %.1f, hue %s (%s), specks %d' % (path, mean_luma(lumas), hue, name, count_specks(lumas)))
