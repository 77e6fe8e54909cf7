#!/usr/bin/env python3
"""Small picture helper for the documentation's images, with no image tools
needed (only Python's zlib):

  imagetool.py xwd2png SCREEN.xwd OUT.png [--crop X,Y,W,H] [--half]
      an Xvfb screen file (Xvfb -fbdir) or an `xwd` dump as PNG
  imagetool.py sheet OUT.png COLUMNS IN.png...  [--cell WxH]
      a contact sheet: the pictures in rows of COLUMNS, each shrunk to the cell
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'e2e'))
from pngread import read_png  # noqa: E402  (the tests' PNG decoder)


def read_xwd(path):
    """Returns (width, height, rows of RGB bytes) of a 32-bit XWD image."""
    data = open(path, 'rb').read()
    fields = struct.unpack('>20I', data[:80])
    header_size, width, height, byte_order = fields[0], fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        raise ValueError('expected 32-bit pixels, got %d' % bits_per_pixel)
    start = header_size + ncolors * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        # Pixels are 0x00RRGGBB in the server's byte order.
        if byte_order == 0:  # least significant byte first: B G R x
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        else:  # x R G B
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[1::4], line[2::4], line[3::4]
        rows.append(bytes(rgb))
    return width, height, rows


def write_png(path, width, height, rows):
    """Writes 8-bit RGB rows as a PNG (filter 'Up', which suits pictures)."""
    raw = bytearray()
    prev = bytes(width * 3)
    for row in rows:
        raw.append(2)
        raw += bytes((a - b) & 255 for a, b in zip(row, prev))
        prev = row

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b'IDAT', zlib.compress(bytes(raw), 9)))
        out.write(chunk(b'IEND', b''))


def to_rgb(bpp, rows):
    if bpp == 3:
        return rows
    out = []
    for row in rows:
        rgb = bytearray(len(row) // 4 * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[0::4], row[1::4], row[2::4]
        out.append(bytes(rgb))
    return out


def shrink(width, height, rows, new_w, new_h):
    """Box-filtered shrink to new_w x new_h."""
    out = []
    for y in range(new_h):
        y0, y1 = y * height // new_h, max(y * height // new_h + 1, (y + 1) * height // new_h)
        line = bytearray(new_w * 3)
        for x in range(new_w):
            x0, x1 = x * width // new_w, max(x * width // new_w + 1, (x + 1) * width // new_w)
            n = (y1 - y0) * (x1 - x0)
            for c in range(3):
                s = 0
                for yy in range(y0, y1):
                    r = rows[yy]
                    s += sum(r[xx * 3 + c] for xx in range(x0, x1))
                line[x * 3 + c] = s // n
        out.append(bytes(line))
    return out


def main(argv):
    if len(argv) < 2 or argv[1] in ('-h', '--help'):
        print(__doc__.strip())
        return 0 if len(argv) >= 2 else 2
    if argv[1] == 'xwd2png' and len(argv) >= 4:
        width, height, rows = read_xwd(argv[2])
        args = argv[4:]
        if '--crop' in args:
            x, y, w, h = (int(v) for v in args[args.index('--crop') + 1].split(','))
            rows = [r[x * 3:(x + w) * 3] for r in rows[y:y + h]]
            width, height = w, h
        if '--half' in args:
            rows = shrink(width, height, rows, width // 2, height // 2)
            width, height = width // 2, height // 2
        write_png(argv[3], width, height, rows)
        return 0
    if argv[1] == 'sheet' and len(argv) >= 5:
        out, columns = argv[2], int(argv[3])
        args = argv[4:]
        cell = (240, 135)
        if '--cell' in args:
            i = args.index('--cell')
            cell = tuple(int(v) for v in args[i + 1].split('x'))
            del args[i:i + 2]
        gap = 4
        count = len(args)
        lines = (count + columns - 1) // columns
        sheet_w = columns * cell[0] + (columns + 1) * gap
        sheet_h = lines * cell[1] + (lines + 1) * gap
        sheet = [bytearray(sheet_w * 3) for _ in range(sheet_h)]
        for i, path in enumerate(args):
            w, h, bpp, rows = read_png(path)
            small = shrink(w, h, to_rgb(bpp, rows), cell[0], cell[1])
            ox = gap + (i % columns) * (cell[0] + gap)
            oy = gap + (i // columns) * (cell[1] + gap)
            for y, row in enumerate(small):
                sheet[oy + y][ox * 3:(ox + cell[0]) * 3] = row
        write_png(out, sheet_w, sheet_h, [bytes(r) for r in sheet])
        return 0
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
