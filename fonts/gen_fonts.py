#!/usr/bin/env python3
"""Generates the embedded glyph data of Quirto from Debian's font packages.

Reads the 8x16 and 8x8 console fonts (PSF1/PSF2 with a Unicode table) and
the Hershey simplex sans (JHF) for the stroked font, and writes one C++
source with the tables that fonts/font_data.h declares, indexed by code page
860 byte. The 8x16 glyphs the console font lacks are the project's own: the
double box lines and the block elements are built here by rule from the
console font's single lines, the symbols are drawn in fonts/own_glyphs.txt.

Usage: gen_fonts.py --cp860 src/machine/cp860_table.inc --out font_data.cpp
         [--vga16 F] [--vga8 F] [--own F] [--hershey F]
"""

import argparse
import gzip
import os
import re
import sys
import unicodedata

PEN_UP = -32768  # marker between strokes in the point table
FINE = 10  # stored coordinates are tenths of a font unit


def fail(msg):
    sys.stderr.write("gen_fonts.py: error: " + msg + "\n")
    sys.exit(1)


def read_cp860_table(path):
    """The 256 code points of src/machine/cp860_table.inc, the table the
    program's conversions include, so that the fonts and the conversions can
    never disagree. The file holds code points written 0xXXXX, separated by
    commas, and whole-line // comments."""
    try:
        lines = open(path, encoding="utf-8").read().split("\n")
    except OSError as e:
        fail("cannot read %s: %s" % (path, e))
    codes = []
    for number, line in enumerate(lines, 1):
        line = line.strip()
        if not line or line.startswith("//"):
            continue
        for token in line.split(","):
            token = token.strip()
            if not token:
                continue
            digits = token[2:] if token[:2] in ("0x", "0X") else ""
            if not digits or any(c not in "0123456789abcdefABCDEF" for c in digits):
                fail("%s:%d: %r is not a code point 0xXXXX" % (path, number, token))
            codes.append(int(digits, 16))
    if len(codes) != 256:
        fail("%s has %d code points, not 256" % (path, len(codes)))
    return codes


def open_maybe_gz(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        fail("cannot read %s: %s" % (path, e))
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    return data


def read_psf(path):
    """Returns (width, height, primary, approximate): {code point: glyph rows}
    for the code points a glyph is made for (the first of its Unicode
    entries), and for those it only stands in for (double box lines drawn as
    single ones, arrows as triangles)."""
    data = open_maybe_gz(path)
    glyphs = []
    table = {}

    def claim(u, i, first):
        prev = table.get(u)
        if prev is None or (first and not prev[1]):
            table[u] = (i, first)
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        width = 8
        count = 512 if mode & 0x01 else 256
        stride = height
        off = 4
        for i in range(count):
            glyphs.append(data[off + i * stride: off + (i + 1) * stride])
        off += count * stride
        if not mode & 0x06:
            fail(path + " has no Unicode table")
        for i in range(count):
            in_seq = False
            k = 0
            while True:
                if off + 2 > len(data):
                    fail(path + ": truncated Unicode table")
                u = data[off] | data[off + 1] << 8
                off += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    in_seq = True
                if not in_seq:
                    claim(u, i, k == 0)
                    k += 1
    elif data[:4] == b"\x72\xb5\x4a\x86":
        hdr = [int.from_bytes(data[4 + 4 * k: 8 + 4 * k], "little") for k in range(7)]
        _version, headersize, flags, count, stride, height, width = hdr
        off = headersize
        for i in range(count):
            glyphs.append(data[off + i * stride: off + (i + 1) * stride])
        off += count * stride
        if not flags & 0x01:
            fail(path + " has no Unicode table")
        for i in range(count):
            end = data.index(b"\xff", off)
            entry = data[off:end]
            off = end + 1
            single = entry.split(b"\xfe")[0].decode("utf-8")
            for k, ch in enumerate(single):
                claim(ord(ch), i, k == 0)
    else:
        fail(path + " is not a PSF font")
    if width != 8:
        fail("%s: glyphs are %d pixels wide, not 8" % (path, width))
    rows = lambda i: list(glyphs[i][:height])
    return (width, height, {u: rows(i) for u, (i, first) in table.items() if first},
            {u: rows(i) for u, (i, first) in table.items() if not first})


# --- the text font's own glyphs -------------------------------------------

def read_own_glyphs(path):
    """The drawn 8x16 glyphs: {code point: 16 rows}. A glyph is a line
    "U+XXXX [comment]" followed by 16 rows of 8 '#' (ink) or '.' (paper);
    '#' lines (other than rows) and blank lines between glyphs are comments."""
    try:
        lines = open(path, encoding="utf-8").read().split("\n")
    except OSError as e:
        fail("cannot read %s: %s" % (path, e))
    out = {}
    k = 0
    while k < len(lines):
        line = lines[k].rstrip()
        k += 1
        if re.fullmatch(r"[#.]{8}", line):
            fail("%s:%d: a row outside a glyph (a glyph has 16)" % (path, k))
        if not line or line.startswith("#"):
            continue
        m = re.match(r"U\+([0-9A-Fa-f]{4,6})(\s|$)", line)
        if not m:
            fail("%s:%d: expected a line \"U+XXXX\", not %r" % (path, k, line))
        u = int(m.group(1), 16)
        if u in out:
            fail("%s:%d: U+%04X is drawn twice" % (path, k, u))
        rows = []
        for r in range(16):
            if k >= len(lines) or not re.fullmatch(r"[#.]{8}", lines[k].rstrip()):
                fail("%s:%d: U+%04X needs 16 rows of 8 '#' or '.'" % (path, k + 1, u))
            rows.append(int(lines[k].rstrip().replace("#", "1").replace(".", "0"), 2))
            k += 1
        out[u] = rows
    return out


# Arms of the box-drawing characters with double lines, up, down, left and
# right: 0 none, 1 single, 2 double.
DOUBLE_BOX_ARMS = {
    0x2550: "0022", 0x2551: "2200", 0x2552: "0102", 0x2553: "0201", 0x2554: "0202",
    0x2555: "0120", 0x2556: "0210", 0x2557: "0220", 0x2558: "1002", 0x2559: "2001",
    0x255A: "2002", 0x255B: "1020", 0x255C: "2010", 0x255D: "2020", 0x255E: "1102",
    0x255F: "2201", 0x2560: "2202", 0x2561: "1120", 0x2562: "2210", 0x2563: "2220",
    0x2564: "0122", 0x2565: "0211", 0x2566: "0222", 0x2567: "1022", 0x2568: "2011",
    0x2569: "2022", 0x256A: "1122", 0x256B: "2211", 0x256C: "2222",
}


def line_span(bits, what):
    """First and last index of a contiguous run of set bits."""
    on = [i for i, b in enumerate(bits) if b]
    if not on or on[-1] - on[0] + 1 != len(on):
        fail("the console font's %s is not one straight line" % what)
    return on[0], on[-1]


def box_strokes(vga16):
    """Where the console font draws its single lines: the columns of the
    vertical one (a..b) and the rows of the horizontal one (c..d)."""
    vert, horiz = vga16.get(0x2502), vga16.get(0x2500)
    if vert is None or horiz is None:
        fail("the console font has no single box lines (U+2500, U+2502) to build the double ones on")
    if any(r != vert[0] for r in vert):
        fail("the console font's U+2502 is not one straight line")
    a, b = line_span([vert[0] >> (7 - x) & 1 for x in range(8)], "U+2502")
    if any(r not in (0, 0xFF) for r in horiz):
        fail("the console font's U+2500 is not one straight line")
    c, d = line_span([r == 0xFF for r in horiz], "U+2500")
    return a, b, c, d


def double_box_glyph(arms, strokes):
    """A box-drawing glyph with double lines. A double line is two strokes
    as thick as the single one, one on either side of the place where the
    single line runs, so the single line's place is its gap: a single line
    meeting a double one then lines up with it. Double lines meeting
    double lines are the outline of a thick line (the rows and columns two
    strokes span, less the single lines' own shape); a single line meeting
    a double one reaches its near stroke when the double one runs through,
    its far stroke when it turns or ends there."""
    a, b, c, d = strokes
    w, t = b - a + 1, d - c + 1
    if a - w < 0 or b + w > 7 or c - t < 0 or d + t > 15:
        fail("the console font's single lines leave no room for double ones")
    up, down, left, right = (int(ch) for ch in arms)
    ink = set()

    def fill(rows, cols):
        ink.update((y, x) for y in rows for x in cols)

    def span(lo, hi):
        return range(lo, hi + 1)
    vert = [k for k in (up, down) if k]
    horiz = [k for k in (left, right) if k]
    if all(k == 2 for k in vert + horiz):
        outline, inner = set(), set()
        for arm, (rows, cols, rows_in, cols_in) in (
                (up, (span(0, d + t), span(a - w, b + w), span(0, d), span(a, b))),
                (down, (span(c - t, 15), span(a - w, b + w), span(c, 15), span(a, b))),
                (left, (span(c - t, d + t), span(0, b + w), span(c, d), span(0, b))),
                (right, (span(c - t, d + t), span(a - w, 7), span(c, d), span(a, 7)))):
            if arm:
                outline.update((y, x) for y in rows for x in cols)
                inner.update((y, x) for y in rows_in for x in cols_in)
        ink = outline - inner
    else:
        # one direction single, the other double
        v_double = bool(vert) and vert[0] == 2
        v_through, h_through = up and down, left and right
        single_through = h_through if v_double else v_through
        double_through = v_through if v_double else h_through
        strokes_v = [span(a - w, a - 1), span(b + 1, b + w)]
        strokes_h = [span(c - t, c - 1), span(d + 1, d + t)]
        if v_double:
            for cols in strokes_v:
                if up:
                    fill(span(0, d), cols)
                if down:
                    fill(span(c, 15), cols)
            if single_through:
                fill(span(c, d), span(0, 7))
            elif double_through:
                if left:
                    fill(span(c, d), span(0, a - 1))
                if right:
                    fill(span(c, d), span(b + 1, 7))
            else:
                if left:
                    fill(span(c, d), span(0, b + w))
                if right:
                    fill(span(c, d), span(a - w, 7))
        else:
            for rows in strokes_h:
                if left:
                    fill(rows, span(0, b))
                if right:
                    fill(rows, span(a, 7))
            if single_through:
                fill(span(0, 15), span(a, b))
            elif double_through:
                if up:
                    fill(span(0, c - 1), span(a, b))
                if down:
                    fill(span(d + 1, 15), span(a, b))
            else:
                if up:
                    fill(span(0, d + t), span(a, b))
                if down:
                    fill(span(c - t, 15), span(a, b))
    return [sum(0x80 >> x for x in range(8) if (y, x) in ink) for y in range(16)]


def ruled_glyphs(vga16):
    """The double and mixed box-drawing lines and the block elements, built
    on the console font's own single lines and light shade."""
    strokes = box_strokes(vga16)
    out = {u: double_box_glyph(arms, strokes) for u, arms in DOUBLE_BOX_ARMS.items()}
    out[0x2580] = [0xFF] * 8 + [0] * 8  # upper half block
    out[0x2584] = [0] * 8 + [0xFF] * 8  # lower half block
    out[0x258C] = [0xF0] * 16  # left half block
    out[0x2590] = [0x0F] * 16  # right half block
    light = vga16.get(0x2591)
    if light is not None:  # the dark shade is the light one's negative
        out[0x2593] = [r ^ 0xFF for r in light]
    return out


def text_glyphs(cp860, vga16, vga16_approx, own, blank_codes, source):
    """The 8x16 glyph of every byte: the console font's, else our own drawn
    or built one, else the console font's stand-in."""
    ruled = None
    text16 = []
    lost = []
    for b in range(256):
        u = cp860[b]
        if b in blank_codes:
            text16.append([0] * 16)
            continue
        if u in vga16:
            text16.append(vga16[u])
            continue
        if u in own:
            text16.append(own[u])
            continue
        if ruled is None:
            ruled = ruled_glyphs(vga16)
        if u in ruled:
            text16.append(ruled[u])
        elif u in vga16_approx:
            text16.append(vga16_approx[u])
        else:
            lost.append("%02X (U+%04X)" % (b, u))
    if lost:
        fail("no 8x16 glyph in %s for code page 860 byte(s) %s" % (source, ", ".join(lost)))
    return text16


# --- the stroked font ------------------------------------------------------

def read_jhf(path):
    """Glyphs of a Hershey JHF file in file order: (left, right, strokes),
    coordinates in font units relative to the glyph's centre, y downward."""
    try:
        text = open(path, encoding="ascii").read()
    except OSError as e:
        fail("cannot read %s: %s" % (path, e))
    glyphs = []
    pos = 0
    n = len(text)
    while pos < n:
        while pos < n and text[pos] in "\r\n":
            pos += 1
        if pos >= n:
            break
        header = text[pos:pos + 8]
        pos += 8
        try:
            count = int(header[5:8])
        except ValueError:
            fail("%s: bad glyph header %r" % (path, header))
        chars = []
        while len(chars) < 2 * count and pos < n:
            if text[pos] not in "\r\n":  # long glyphs wrap onto more lines
                chars.append(text[pos])
            pos += 1
        if len(chars) < 2 * count:
            fail(path + ": truncated glyph")
        left, right = ord(chars[0]) - 82, ord(chars[1]) - 82
        strokes, cur = [], []
        for k in range(1, count):
            a, b = chars[2 * k], chars[2 * k + 1]
            if a == " " and b == "R":
                if cur:
                    strokes.append(cur)
                cur = []
            else:
                cur.append((ord(a) - 82, ord(b) - 82))
        if cur:
            strokes.append(cur)
        glyphs.append((left, right, strokes))
    return glyphs


# Vertical landmarks of the simplex sans, in font units (y downward).
CAP_TOP, X_TOP, BASELINE = -12, -5, 9
CAPITAL_WIDTH = 0.8
# The box-drawing bar spans the two arrowheads that the help window's key
# line draws over its ends, above and below the letters.
BAR_TOP, BAR_BOTTOM = -28.5, 21.5

# Accent strokes around x = 0 with their bottom at y = 0. The rasteriser
# stands them a blank pixel row above the letter's ink, whatever the size,
# so that a small "ã" never reads as an "a" with a bar on it.  Capitals get
# flatter ones so that they stay low.
ACCENTS = {
    "acute": ([[(-1.5, 0), (2, -4)]], [[(-1.5, 0), (2, -3)]]),
    "grave": ([[(1.5, 0), (-2, -4)]], [[(1.5, 0), (-2, -3)]]),
    "circumflex": ([[(-4, 0), (0, -4), (4, 0)]], [[(-4, 0), (0, -3), (4, 0)]]),
    "tilde": ([[(-4.5, -0.5), (-2.5, -2.5), (-1, -2.5), (1, -0.5), (2.5, -0.5), (4.5, -2.5)]],
              [[(-4.5, -0.5), (-2.5, -2.5), (-1, -2.5), (1, -0.5), (2.5, -0.5), (4.5, -2.5)]]),
    "diaeresis": ([[(-3, 0)], [(3, 0)]], [[(-3, 0)], [(3, 0)]]),
}
COMBINING = {0x0301: "acute", 0x0300: "grave", 0x0302: "circumflex", 0x0303: "tilde",
             0x0308: "diaeresis", 0x0327: "cedilla"}
# The cedilla's hook, its top at y = 0, stood a blank row under the letter;
# at size 4 it is one row, as a graph title has only three under it.
CEDILLA = [[(1.5, 0), (1.5, 1), (-1.5, 2)]]

# Pen-up codes that say how the strokes after them are placed (see
# fonts/font_data.h): above or under the letter's ink, or as the square
# dot of "." and ",".
PEN_UP_CODES = {"up": PEN_UP, "above": 1, "below": 2, "dot": 3, "comma": 4}


def ink_x(strokes):
    xs = [x for s in strokes if not isinstance(s, str) for x, _ in s]
    return min(xs), max(xs)


def compose(base, mark, upper):
    left, right, strokes = base
    lo, hi = ink_x(strokes)
    cx = round((lo + hi)) / 2.0  # centre of the ink, on a half unit
    if mark == "cedilla":
        extra = [[(cx + x, y) for x, y in s] for s in CEDILLA]
        return left, right, strokes + ["below"] + extra
    if not upper:
        # a dotless base for i and j: drop the strokes above the x-height
        strokes = [s for s in strokes if max(y for _, y in s) >= X_TOP]
    shape = ACCENTS[mark][1 if upper else 0]
    extra = [[(cx + x, y) for x, y in s] for s in shape]
    return left, right, strokes + ["above"] + extra


def condensed(glyph):
    """The simplex capitals are broad next to its lower case; narrowing them
    keeps words in capitals ("MANUAL") inside the small boxes drawn for them."""
    left, right, strokes = glyph
    cx = (left + right) / 2.0
    f = lambda x: round(cx + (x - cx) * CAPITAL_WIDTH, 1)
    return f(left), f(right), [[(f(x), y) for x, y in s] for s in strokes]


def cap_high(glyph):
    """The simplex slash runs from the top of the parentheses to the bottom
    of the descenders; in units like "m/s" it would stick out of the small
    boxes above the letters, so it is cut to the height of the capitals."""
    left, right, strokes = glyph
    if len(strokes) != 1 or len(strokes[0]) != 2:
        fail("the slash is not one straight stroke")
    (x1, y1), (x2, y2) = strokes[0]
    at = lambda y: round(x1 + (x2 - x1) * (y - y1) / (y2 - y1), 1)
    return left, right, [[(at(CAP_TOP), CAP_TOP), (at(BASELINE), BASELINE)]]


def squeezed(glyph):
    """Parentheses cut down from the full body (-16 to 16) to reach no
    higher than the capitals, as "t(s)" has to stand under a graph's axis."""
    left, right, strokes = glyph
    top = min(y for s in strokes for _, y in s)
    f = CAP_TOP / top
    return left, right, [[(x, round(y * f, 1)) for x, y in s] for s in strokes]


def dot_lowered(glyph):
    """The dots of i and j rise above the capitals, and at small sizes they
    run into the stem; a single point on the capitals' top keeps small
    labels inside their bars and a row clear of the stem."""
    left, right, strokes = glyph
    out = []
    for s in strokes:
        if max(y for _, y in s) < X_TOP:
            xs = [x for x, _ in s]
            s = [(round((min(xs) + max(xs)) / 2.0, 1), CAP_TOP)]
        out.append(s)
    return left, right, out


def dotted(glyph):
    """Dots are tiny diamonds two units across; drawn small they smear over
    two rows and run into their neighbours (the colon's two dots became
    one), so each becomes a single point at its centre."""
    left, right, strokes = glyph
    out = []
    for s in strokes:
        xs, ys = [x for x, _ in s], [y for _, y in s]
        if len(s) > 2 and max(xs) - min(xs) <= 2 and max(ys) - min(ys) <= 2:
            s = [((min(xs) + max(xs)) / 2.0, (min(ys) + max(ys)) / 2.0)]
        out.append(s)
    return left, right, out


def upper_dot_raised(glyph):
    """The colon's dots are seven units apart, which small sizes round into
    neighbouring rows; the upper one goes up to just under the x-height."""
    left, right, strokes = glyph
    first = strokes[0]
    if len(first) != 1:
        fail("the colon's upper dot is not a point")
    return left, right, [[(first[0][0], X_TOP + 1)]] + strokes[1:]


def opened(glyph, head, tail):
    """Shortens a stroke's ends: the small c and e would close into an o
    once their openings are less than a pixel high."""
    left, right, strokes = glyph
    strokes = [list(x) for x in strokes]
    strokes[0] = strokes[0][head:]
    strokes[-1] = strokes[-1][:len(strokes[-1]) - tail]
    return left, right, strokes


def square_dots(glyph, kind, advance):
    """The period and the comma become one square dot of two by two pixels
    on the baseline (the comma with a tail under it), as a stroke of one
    point would be a single pixel at small sizes; the period's advance is
    widened so that the dots of "..." keep a blank column between them even
    when a text is drawn three times, a pixel apart."""
    left, right, strokes = glyph
    xs = [x for x, _ in strokes[0]]
    cx = round((min(xs) + max(xs))) / 2.0 - 1
    if advance:
        left, right = -advance / 2.0, advance / 2.0
    return left, right, [kind, [(cx, BASELINE)]]


def short_minus(glyph, half, shift):
    """The simplex hyphen is as long as two digits; as a minus it ran into
    the digit after it. Shortened and moved towards that digit, its advance
    kept (the key line of the help window places its bars by the text's
    width)."""
    left, right, strokes = glyph
    (x1, y), (x2, _) = strokes[0]
    c = (x1 + x2) / 2.0 + shift
    return left, right, [[(c - half, y), (c + half, y)]]


# Glyphs whose simplex curves run into one blot at size 4 (the x-height is
# four pixel rows there), redrawn with as few turns as their shape needs:
# every bend of the s on a row of its own, the squared sign's 2 over four
# rows, the percent sign's circles as square dots either side of its bar.
REDRAWN = {
    "s": [[(6, -4), (4, -5), (-3, -5), (-5, -3.5), (-4, 0), (5, 4), (6, 6.5), (4, 9), (-3, 9), (-5, 8)]],
    "%": [[(9, -12), (-9, 9)], "dot", [(-8, -9)], [(6, 9)]],
    "\u00b2": [[(-2.5, -10.5), (-1, -12), (2, -12), (3, -10.5), (3, -9), (-3, -2), (3.5, -2)]],
}


def redrawn(glyph, ch):
    left, right, _strokes = glyph
    return left, right, REDRAWN[ch]


def stroked_glyphs(jhf, cp860):
    """Stroked glyph of every code page 860 byte, or None."""
    if len(jhf) < 95:
        fail("the Hershey font has %d glyphs, fewer than the 95 of ASCII 32-126" % len(jhf))
    by_char = {chr(32 + i): dotted(jhf[i]) for i in range(95)}
    for ch in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        by_char[ch] = condensed(by_char[ch])
    by_char["/"] = cap_high(by_char["/"])
    for ch in "()":
        by_char[ch] = squeezed(by_char[ch])
    for ch in "ij":
        by_char[ch] = dot_lowered(by_char[ch])
    by_char["c"] = opened(by_char["c"], 1, 1)
    by_char["e"] = opened(by_char["e"], 0, 1)
    by_char["s"] = redrawn(by_char["s"], "s")
    by_char["%"] = redrawn(by_char["%"], "%")
    for ch in ":;":
        by_char[ch] = upper_dot_raised(by_char[ch])
    by_char["."] = square_dots(by_char["."], "dot", 16)
    by_char[","] = square_dots(by_char[","], "comma", 0)
    by_char["-"] = short_minus(by_char["-"], 5, 3)
    out = [None] * 256
    for b in range(256):
        u = cp860[b]
        ch = chr(u)
        if 32 <= b <= 126:
            out[b] = by_char[ch]
            continue
        decomp = unicodedata.decomposition(ch).split()
        if len(decomp) == 2 and not decomp[0].startswith("<"):
            base_ch, mark = chr(int(decomp[0], 16)), int(decomp[1], 16)
            if base_ch in by_char and mark in COMBINING:
                out[b] = compose(by_char[base_ch], COMBINING[mark], base_ch.isupper())
                continue
        if u == 0x00B2:
            out[b] = (-6, 6, REDRAWN["\u00b2"])
        elif u == 0x2502:
            # a bar that the arrows of the help window's key line complete
            out[b] = (-2.5, 2.5, [[(0, BAR_TOP), (0, BAR_BOTTOM)]])
        elif u == 0x00A0:
            out[b] = by_char[" "]
    return out


# --- output ----------------------------------------------------------------

def fine(v):
    f = round(v * FINE, 6)
    if f != int(f):
        fail("coordinate %r is not on a tenth of a unit" % v)
    return int(f)


def emit(out_path, text16, bitmap8, have8, stroked, cp860):
    lines = []
    w = lines.append
    w("// Generated by fonts/gen_fonts.py from Debian's console fonts, the project's")
    w("// own text-mode glyphs and the Hershey simplex sans. Do not edit.")
    w('#include "font_data.h"')
    w("")
    w("const uint8_t font_text_glyphs[256][16] = {")
    for b in range(256):
        w("    {%s},  // %02X U+%04X" % (", ".join("0x%02X" % r for r in text16[b]), b, cp860[b]))
    w("};")
    w("")
    w("const uint8_t font_bitmap_glyphs[256][8] = {")
    for b in range(256):
        w("    {%s},  // %02X U+%04X%s" % (", ".join("0x%02X" % r for r in bitmap8[b]), b, cp860[b],
                                          "" if have8[b] else " (not in the font)"))
    w("};")
    w("")
    points = []
    entries = []
    for b in range(256):
        g = stroked[b]
        if g is None:
            entries.append((0, 0, 0, 0, False))
            continue
        left, right, strokes = g
        first = len(points)
        after_code = True
        for s in strokes:
            if isinstance(s, str):
                points.append((PEN_UP, PEN_UP_CODES[s]))
                after_code = True
                continue
            if not after_code:
                points.append((PEN_UP, PEN_UP))
            after_code = False
            for x, y in s:
                points.append((fine(x), fine(y)))
        for x, y in points[first:]:
            if x != PEN_UP and not (-1000 <= x <= 1000 and -1000 <= y <= 1000):
                fail("stroked glyph %02X out of range" % b)
        entries.append((fine(left), fine(right), first, len(points) - first, True))
    w("const StrokedGlyph font_stroked_glyphs[256] = {")
    for b, (l, r, first, count, present) in enumerate(entries):
        w("    {%d, %d, %d, %d, %s},  // %02X U+%04X" % (l, r, first, count,
                                                     "true" if present else "false", b, cp860[b]))
    w("};")
    w("")
    w("const int16_t font_stroke_points[%d][2] = {" % max(len(points), 1))
    for k in range(0, len(points), 8):
        w("    " + " ".join("{%d, %d}," % p for p in points[k:k + 8]))
    w("};")
    w("")
    data = "\n".join(lines) + "\n"
    try:
        old = open(out_path, encoding="utf-8").read()
    except OSError:
        old = None
    if old != data:
        with open(out_path, "w", encoding="utf-8") as f:
            f.write(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--cp860", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--vga16", default="/usr/share/consolefonts/Uni2-VGA16.psf.gz")
    ap.add_argument("--vga8", default="/usr/share/consolefonts/Uni2-VGA8.psf.gz")
    ap.add_argument("--own", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                  "own_glyphs.txt"))
    ap.add_argument("--hershey", default="/usr/share/hershey-fonts/futural.jhf")
    args = ap.parse_args()

    cp860 = read_cp860_table(args.cp860)
    blank_codes = {0x00, 0x20, 0xFF}

    _, h16, vga16, vga16_approx = read_psf(args.vga16)
    if h16 != 16:
        fail("%s: glyphs are %d rows high, not 16" % (args.vga16, h16))
    own = read_own_glyphs(args.own)
    text16 = text_glyphs(cp860, vga16, vga16_approx, own, blank_codes,
                         "%s or %s" % (args.vga16, args.own))

    _, h8, vga8, vga8_approx = read_psf(args.vga8)
    vga8 = {**vga8_approx, **vga8}  # no other 8x8 source: a stand-in beats a blank
    if h8 != 8:
        fail("%s: glyphs are %d rows high, not 8" % (args.vga8, h8))
    bitmap8, have8 = [], []
    for b in range(256):
        u = cp860[b]
        if b in blank_codes:
            bitmap8.append([0] * 8)
            have8.append(True)
        elif u in vga8:
            bitmap8.append(vga8[u])
            have8.append(True)
        else:
            bitmap8.append([0] * 8)
            have8.append(False)
    needed8 = [b for b in range(33, 127)] + [0xFD]  # printable ASCII and the squared sign
    lost8 = ["%02X" % b for b in needed8 if not have8[b]]
    if lost8:
        fail("no 8x8 glyph in %s for byte(s) %s" % (args.vga8, ", ".join(lost8)))

    stroked = stroked_glyphs(read_jhf(args.hershey), cp860)
    emit(args.out, text16, bitmap8, have8, stroked, cp860)


if __name__ == "__main__":
    main()
