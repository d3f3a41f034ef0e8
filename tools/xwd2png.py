#!/usr/bin/env python3
"""Converts a 24/32-bit TrueColor XWD screen dump (xwd -root) to PNG, with no libraries
beyond Python's own. Usage: xwd2png.py in.xwd out.png"""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, 'rb').read()
    fields = struct.unpack('>25I', data[:100])
    header_size, _version, _fmt, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    # Xvfb at depth 24 may pack pixels in three bytes or pad them to four.
    size = bits_per_pixel // 8
    if size not in (3, 4) or bytes_per_line < width * size:
        sys.exit('only 3- and 4-byte TrueColor pixels are supported')
    offset = header_size + ncolors * 12
    endian = '<' if byte_order == 0 else '>'

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s
    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        start = offset + y * bytes_per_line
        line = data[start: start + width * size]
        if size == 4:
            px = struct.unpack(endian + '%dI' % width, line)
        else:
            order = 'little' if byte_order == 0 else 'big'
            px = [int.from_bytes(line[i:i + 3], order) for i in range(0, len(line), 3)]
        row = bytearray(b'\x00')
        for v in px:
            row += bytes(((v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs))
        rows.append(bytes(row))

    def chunk(kind, body):
        c = struct.pack('>I', len(body)) + kind + body
        return c + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6))
    png += chunk(b'IEND', b'')
    open(dst, 'wb').write(png)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
