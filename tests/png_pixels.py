#!/usr/bin/env python3
"""The pixels in which two PNG shots of the same size differ, one a line:
"x,y RRGGBB>RRGGBB" (the first file's colour, then the second's). For the
shots the replay tool writes (8-bit RGB or RGBA, not interlaced).

    png_pixels.py A.png B.png
"""
import struct
import sys
import zlib


def rows(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('%s: not a PNG' % path)
    pos, idat, head = 8, b'', None
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            head = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit('%s: not an 8-bit RGB(A) picture' % path)
    bpp = 3 if colour == 2 else 4
    raw, stride, out, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append([bytes(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return out


def main():
    a, b = rows(sys.argv[1]), rows(sys.argv[2])
    if len(a) != len(b) or len(a[0]) != len(b[0]):
        print('size %dx%d>%dx%d' % (len(a[0]), len(a), len(b[0]), len(b)))
        return 0
    for y, (ra, rb) in enumerate(zip(a, b)):
        for x, (pa, pb) in enumerate(zip(ra, rb)):
            if pa != pb:
                print('%d,%d %s>%s' % (x, y, pa.hex().upper(), pb.hex().upper()))
    return 0


if __name__ == '__main__':
    sys.exit(main())
