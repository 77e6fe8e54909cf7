"""Reads the screen of an Xvfb started with -fbdir (an XWD image, 24-bit
depth in 32-bit pixels), so end-to-end tests can look at what is shown."""
import struct


def lit_share(path, threshold=24):
    """Share of screen pixels with a colour channel above threshold."""
    data = open(path, 'rb').read()
    # The header is 25 big-endian 32-bit fields, then the window name.
    (header_size, _version, _fmt, _depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual, _rmask, _gmask, _bmask, _bits_rgb, _cmap, ncolors) = \
        struct.unpack('>20I', data[:80])
    if bits_per_pixel != 32:
        raise ValueError('expected 32-bit pixels, got %d' % bits_per_pixel)
    pixels = header_size + ncolors * 12
    lit = 0
    step = 4  # every 4th pixel of every 4th row is plenty
    for y in range(0, height, step):
        row = pixels + y * bytes_per_line
        for x in range(0, width, step):
            p = row + x * 4
            # Three colour bytes, whichever the byte order; the fourth is padding.
            c = data[p:p + 3] if byte_order == 0 else data[p + 1:p + 4]
            if max(c) > threshold:
                lit += 1
    return lit / float(((height + step - 1) // step) * ((width + step - 1) // step))
