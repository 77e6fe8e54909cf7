"""Reads the screen of an Xvfb started with -fbdir (an XWD image, 24-bit
depth in 32-bit pixels), so end-to-end tests can look at what is shown."""
import struct


class Screen:
    """The screen as read from the file: size and pixel access."""

    def __init__(self, path):
        self.data = open(path, 'rb').read()
        # The header is 25 big-endian 32-bit fields, then the window name.
        (header_size, _version, _fmt, _depth, self.width, self.height, _xoff, self.byte_order, _unit, _bit_order,
         _pad, bits_per_pixel, self.bytes_per_line, _visual, _rmask, _gmask, _bmask, _bits_rgb, _cmap,
         ncolors) = struct.unpack('>20I', self.data[:80])
        if bits_per_pixel != 32:
            raise ValueError('expected 32-bit pixels, got %d' % bits_per_pixel)
        self.pixels = header_size + ncolors * 12

    def rgb(self, x, y):
        """(red, green, blue) of one pixel, 0..255."""
        p = self.pixels + y * self.bytes_per_line + x * 4
        # Three colour bytes, whichever the byte order; the fourth is padding.
        # Least significant byte first: blue, green, red.
        if self.byte_order == 0:
            b, g, r = self.data[p], self.data[p + 1], self.data[p + 2]
        else:
            r, g, b = self.data[p + 1], self.data[p + 2], self.data[p + 3]
        return r, g, b


def lit_share(path, threshold=24):
    """Share of screen pixels with a colour channel above threshold."""
    s = Screen(path)
    lit = 0
    step = 4  # every 4th pixel of every 4th row is plenty
    for y in range(0, s.height, step):
        for x in range(0, s.width, step):
            if max(s.rgb(x, y)) > threshold:
                lit += 1
    return lit / float(((s.height + step - 1) // step) * ((s.width + step - 1) // step))


def mean_rgb(path, x0, y0, x1, y1):
    """Mean (red, green, blue) of the rectangle [x0, x1) x [y0, y1), every 2nd pixel."""
    s = Screen(path)
    total = [0, 0, 0]
    n = 0
    for y in range(y0, min(y1, s.height), 2):
        for x in range(x0, min(x1, s.width), 2):
            for i, c in enumerate(s.rgb(x, y)):
                total[i] += c
            n += 1
    return tuple(t / float(max(n, 1)) for t in total)


def text_rows(path, x0, y0, x1, y1, ref, tolerance=60):
    """Rows of the rectangle holding a pixel far (sum of channel distances
    above tolerance) from the colour ref: where text stands over an even picture."""
    s = Screen(path)
    rows = 0
    for y in range(y0, min(y1, s.height)):
        for x in range(x0, min(x1, s.width)):
            if sum(abs(a - b) for a, b in zip(s.rgb(x, y), ref)) > tolerance:
                rows += 1
                break
    return rows
