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
    byte_order, bytes_per_line = fields[7], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if bytes_per_line < width * 4:
        sys.exit('only 4-byte pixels are supported')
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
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
        px = struct.unpack(endian + '%dI' % width, line)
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
