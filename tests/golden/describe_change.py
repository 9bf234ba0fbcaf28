#!/usr/bin/env python3
"""Says in words what changed between a golden shot and the shot of now, for
golden_test.sh: a text screen cell by cell ("row 19, col 16: '░' light grey
on black, expected '░' dark grey on black"), a picture pixel by pixel
("pixel (130, 305): light grey, expected dark grey").

Usage: describe_change.py GOLDEN_FILE NOW_FILE [LIMIT]
A .txt or .attr file is read with its sibling (the characters with their
attributes); a .png is decoded here (8-bit RGB, as quirto-replay writes it).
"""
import struct
import sys
import zlib
from pathlib import Path

COLOURS = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
           "dark grey", "light blue", "light green", "light cyan", "light red",
           "light magenta", "yellow", "white"]
# the 16 colours as the program draws them (src/machine/render.cpp)
RGB = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
       (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
       (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
       (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
NAME_OF_RGB = {rgb: name for rgb, name in zip(RGB, COLOURS)}


def attr_words(attr):
    words = f"{COLOURS[attr & 15]} on {COLOURS[(attr >> 4) & 7]}"
    return words + ", blinking" if attr & 0x80 else words


def read_cells(shot):
    """The rows of (character, attribute) of a shot, from NAME.txt and NAME.attr,
    and the other lines of NAME.attr (where the cursor is)."""
    text = shot.with_suffix(".txt").read_text(encoding="utf-8").split("\n")
    lines = shot.with_suffix(".attr").read_text(encoding="ascii").splitlines()
    attrs = [line for line in lines if line and all(ch in "0123456789abcdef" for ch in line)]
    others = [line for line in lines if line and line not in attrs]
    rows = []
    for r, hexes in enumerate(attrs):
        chars = text[r] if r < len(text) else ""
        cells = [int(hexes[i:i + 2], 16) for i in range(0, len(hexes), 2)]
        rows.append([(chars[c] if c < len(chars) else " ", a) for c, a in enumerate(cells)])
    return rows, others


def describe_cells(golden, now, limit):
    (want, want_others), (got, got_others) = read_cells(golden), read_cells(now)
    if len(want) != len(got):
        return [f"{len(got)} rows, expected {len(want)}"]
    lines, count = [], 0
    for w, g in zip(want_others, got_others):
        if w != g:
            lines.append(f"{g}, expected {w}")
    for r, (wrow, grow) in enumerate(zip(want, got), 1):
        for c, (w, g) in enumerate(zip(wrow, grow), 1):
            if w == g:
                continue
            count += 1
            if len(lines) < limit:
                lines.append(f"row {r}, col {c}: '{g[0]}' {attr_words(g[1])}, "
                             f"expected '{w[0]}' {attr_words(w[1])}")
    if count > limit:
        lines.append(f"... {count} cells differ in all")
    return lines


def read_png(path):
    """Width, height and the rows of (r, g, b) of a PNG that is not
    interlaced: 8-bit RGB, or colour indexes with their palette (the
    program's shots, 4 bits a pixel)."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, palette = 8, b"", 0, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if not ((depth == 8 and colour_type == 2) or (depth in (1, 2, 4, 8) and colour_type == 3)):
                raise ValueError(f"{path}: neither 8-bit RGB nor colour indexes")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    bpp = 3 if colour_type == 2 else 1  # the bytes a filter steps back over
    stride = width * 3 if colour_type == 2 else (width * depth + 7) // 8
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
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
        prev = line
        if colour_type == 3:
            mask, rgb = (1 << depth) - 1, bytearray()
            for x in range(width):
                bit = x * depth
                index = (line[bit >> 3] >> (8 - depth - (bit & 7))) & mask
                rgb += palette[3 * index:3 * index + 3]
            rows.append(bytes(rgb))
        else:
            rows.append(bytes(line))
    return width, height, rows


def colour_words(rgb):
    return NAME_OF_RGB.get(rgb, "#%02x%02x%02x" % rgb)


def describe_pixels(golden, now, limit):
    ww, wh, want = read_png(golden)
    gw, gh, got = read_png(now)
    if (ww, wh) != (gw, gh):
        return [f"{gw}x{gh} pixels, expected {ww}x{wh}"]
    lines, count = [], 0
    x1 = y1 = 10 ** 9
    x2 = y2 = -1
    for y in range(wh):
        if want[y] == got[y]:
            continue
        for x in range(ww):
            w, g = want[y][3 * x:3 * x + 3], got[y][3 * x:3 * x + 3]
            if w == g:
                continue
            count += 1
            x1, y1, x2, y2 = min(x1, x), min(y1, y), max(x2, x), max(y2, y)
            if len(lines) < limit:
                lines.append(f"pixel ({x}, {y}): {colour_words(tuple(g))}, expected {colour_words(tuple(w))}")
    if count:
        lines.append(f"{count} pixels differ, within ({x1}, {y1}) to ({x2}, {y2})")
    return lines


def main(argv):
    golden, now = Path(argv[1]), Path(argv[2])
    limit = int(argv[3]) if len(argv) > 3 else 10
    if golden.suffix == ".png":
        lines = describe_pixels(golden, now, limit)
    elif golden.suffix in (".txt", ".attr") and golden.with_suffix(".attr").exists() \
            and now.with_suffix(".attr").exists():
        lines = describe_cells(golden, now, limit)
    else:
        return 2  # not a shot: the caller shows its lines
    for line in lines:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
