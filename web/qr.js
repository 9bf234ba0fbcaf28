// A QR code of a text (byte mode, error correction level M, the smallest
// version that holds it), as rows of booleans: dark modules true. Small on
// purpose: the page needs it for one link at a time. The page's modules and
// Node.js both load it (svg alone needs a document).

// per version 1..40, level M
const ecc_per_block = [0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26, 26, 28, 28,
  28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28];
const block_count = [0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16, 17, 17, 18, 20, 21, 23, 25,
  26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49];
const level_m_bits = 0;

function raw_modules(v) {
  var n = (16 * v + 128) * v + 64;
  if (v >= 2) {
    var a = Math.floor(v / 7) + 2;
    n -= (25 * a - 10) * a - 55;
    if (v >= 7) n -= 36;
  }
  return n;
}
function data_codewords(v) { return Math.floor(raw_modules(v) / 8) - ecc_per_block[v] * block_count[v]; }

function gf_mul(x, y) {
  var z = 0;
  for (var i = 7; i >= 0; --i) {
    z = (z << 1) ^ ((z >>> 7) * 0x11d);
    z ^= ((y >>> i) & 1) * x;
  }
  return z;
}
function rs_divisor(degree) {
  var r = [];
  for (var i = 0; i < degree - 1; ++i) r.push(0);
  r.push(1);
  var root = 1;
  for (i = 0; i < degree; ++i) {
    for (var j = 0; j < r.length; ++j) {
      r[j] = gf_mul(r[j], root);
      if (j + 1 < r.length) r[j] ^= r[j + 1];
    }
    root = gf_mul(root, 2);
  }
  return r;
}
function rs_remainder(data, divisor) {
  var r = divisor.map(function () { return 0; });
  data.forEach(function (b) {
    var factor = b ^ r.shift();
    r.push(0);
    divisor.forEach(function (c, i) { r[i] ^= gf_mul(c, factor); });
  });
  return r;
}

export function encode(text) {
  var bytes = Array.from(new TextEncoder().encode(text));
  var v = 1;
  for (; v <= 40; ++v) {
    var count_bits = v < 10 ? 8 : 16;
    if (4 + count_bits + 8 * bytes.length <= data_codewords(v) * 8) break;
  }
  if (v > 40) return null;
  var capacity = data_codewords(v) * 8;
  var bits = [];
  function put(value, n) { for (var i = n - 1; i >= 0; --i) bits.push((value >>> i) & 1); }
  put(4, 4);
  put(bytes.length, v < 10 ? 8 : 16);
  bytes.forEach(function (b) { put(b, 8); });
  put(0, Math.min(4, capacity - bits.length));
  put(0, (8 - bits.length % 8) % 8);
  for (var pad = 0xec; bits.length < capacity; pad ^= 0xec ^ 0x11) put(pad, 8);
  var data = [];
  for (var i = 0; i < bits.length; i += 8) {
    var b = 0;
    for (var k = 0; k < 8; ++k) b = (b << 1) | bits[i + k];
    data.push(b);
  }

  // blocks with their error correction, interleaved
  var blocks = block_count[v], ecc = ecc_per_block[v];
  var raw = Math.floor(raw_modules(v) / 8);
  var short_blocks = blocks - raw % blocks, short_len = Math.floor(raw / blocks);
  var divisor = rs_divisor(ecc), all = [];
  for (i = 0, k = 0; i < blocks; ++i) {
    var d = data.slice(k, k + short_len - ecc + (i < short_blocks ? 0 : 1));
    k += d.length;
    var e = rs_remainder(d, divisor);
    if (i < short_blocks) d.push(0);
    all.push(d.concat(e));
  }
  var codewords = [];
  for (i = 0; i < all[0].length; ++i)
    for (var j = 0; j < all.length; ++j)
      if (i !== short_len - ecc || j >= short_blocks) codewords.push(all[j][i]);

  var size = v * 4 + 17;
  var dark = [], fixed = [];
  for (i = 0; i < size; ++i) {
    dark.push(new Array(size).fill(false));
    fixed.push(new Array(size).fill(false));
  }
  function set(x, y, on) { dark[y][x] = on; fixed[y][x] = true; }
  for (i = 0; i < size; ++i) { set(6, i, i % 2 === 0); set(i, 6, i % 2 === 0); }
  [[3, 3], [size - 4, 3], [3, size - 4]].forEach(function (c) {
    for (var dy = -4; dy <= 4; ++dy)
      for (var dx = -4; dx <= 4; ++dx) {
        var x = c[0] + dx, y = c[1] + dy, dist = Math.max(Math.abs(dx), Math.abs(dy));
        if (x >= 0 && x < size && y >= 0 && y < size) set(x, y, dist !== 2 && dist !== 4);
      }
  });
  if (v > 1) {
    var n = Math.floor(v / 7) + 2;
    var step = v === 32 ? 26 : Math.ceil((v * 4 + 4) / (n * 2 - 2)) * 2;
    var at = [6];
    for (var p = size - 7; at.length < n; p -= step) at.splice(1, 0, p);
    at.forEach(function (ay, yi) {
      at.forEach(function (ax, xi) {
        if ((xi === 0 && yi === 0) || (xi === 0 && yi === n - 1) || (xi === n - 1 && yi === 0)) return;
        for (var dy = -2; dy <= 2; ++dy)
          for (var dx = -2; dx <= 2; ++dx) set(ax + dx, ay + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
      });
    });
  }
  function format_bits(mask) {
    var f = (level_m_bits << 3) | mask, r = f;
    for (var i = 0; i < 10; ++i) r = (r << 1) ^ ((r >>> 9) * 0x537);
    return ((f << 10) | r) ^ 0x5412;
  }
  function draw_format(mask) {
    var f = format_bits(mask);
    function bit(i) { return ((f >>> i) & 1) !== 0; }
    for (var i = 0; i <= 5; ++i) set(8, i, bit(i));
    set(8, 7, bit(6));
    set(8, 8, bit(7));
    set(7, 8, bit(8));
    for (i = 9; i < 15; ++i) set(14 - i, 8, bit(i));
    for (i = 0; i < 8; ++i) set(size - 1 - i, 8, bit(i));
    for (i = 8; i < 15; ++i) set(8, size - 15 + i, bit(i));
    set(8, size - 8, true);
  }
  draw_format(0);
  if (v >= 7) {
    var r = v;
    for (i = 0; i < 12; ++i) r = (r << 1) ^ ((r >>> 11) * 0x1f25);
    var vb = (v << 12) | r;
    for (i = 0; i < 18; ++i) {
      var on = ((vb >>> i) & 1) !== 0, a = size - 11 + i % 3, c = Math.floor(i / 3);
      set(a, c, on);
      set(c, a, on);
    }
  }
  // the codewords, in two-column strips from the right, up and down
  var bit_index = 0;
  for (var right = size - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    for (var vert = 0; vert < size; ++vert)
      for (j = 0; j < 2; ++j) {
        var x = right - j, up = ((right + 1) & 2) === 0, y = up ? size - 1 - vert : vert;
        if (fixed[y][x] || bit_index >= codewords.length * 8) continue;
        dark[y][x] = ((codewords[bit_index >>> 3] >>> (7 - (bit_index & 7))) & 1) !== 0;
        ++bit_index;
      }
  }
  var masks = [
    function (x, y) { return (x + y) % 2 === 0; },
    function (x, y) { return y % 2 === 0; },
    function (x) { return x % 3 === 0; },
    function (x, y) { return (x + y) % 3 === 0; },
    function (x, y) { return (Math.floor(x / 3) + Math.floor(y / 2)) % 2 === 0; },
    function (x, y) { return (x * y) % 2 + (x * y) % 3 === 0; },
    function (x, y) { return ((x * y) % 2 + (x * y) % 3) % 2 === 0; },
    function (x, y) { return ((x + y) % 2 + (x * y) % 3) % 2 === 0; },
  ];
  function apply(mask) {
    for (var y = 0; y < size; ++y)
      for (var x = 0; x < size; ++x)
        if (!fixed[y][x] && masks[mask](x, y)) dark[y][x] = !dark[y][x];
  }
  // The mask with the fewest long runs, 2x2 blocks, lookalikes of a finder
  // and imbalance, scored as the standard scores them.
  function penalty() {
    var score = 0, total = 0;
    for (var y = 0; y < size; ++y)
      for (var pass = 0; pass < 2; ++pass) {
        var run = 1;
        for (var x = 1; x < size; ++x) {
          var same = pass ? dark[x][y] === dark[x - 1][y] : dark[y][x] === dark[y][x - 1];
          if (same) { if (++run === 5) score += 3; else if (run > 5) ++score; } else run = 1;
        }
      }
    for (y = 0; y < size; ++y)
      for (x = 0; x < size; ++x) {
        if (dark[y][x]) ++total;
        if (x + 1 < size && y + 1 < size && dark[y][x] === dark[y][x + 1] && dark[y][x] === dark[y + 1][x] &&
            dark[y][x] === dark[y + 1][x + 1]) score += 3;
      }
    // a finder's 1:1:3:1:1 with four light modules on one side, in a row or
    // a column: a reader could take it for a corner
    for (y = 0; y < size; ++y) {
      var across = 0, down = 0;
      for (x = 0; x < size; ++x) {
        across = ((across << 1) & 0x7ff) | (dark[y][x] ? 1 : 0);
        down = ((down << 1) & 0x7ff) | (dark[x][y] ? 1 : 0);
        if (x >= 10) {
          if (across === 0x5d0 || across === 0x05d) score += 40;
          if (down === 0x5d0 || down === 0x05d) score += 40;
        }
      }
    }
    return score + Math.floor(Math.abs(total * 20 - size * size * 10) / (size * size)) * 10;
  }
  var best = 0, best_score = Infinity;
  for (var m = 0; m < 8; ++m) {
    apply(m);
    draw_format(m);
    var s = penalty();
    if (s < best_score) { best = m; best_score = s; }
    apply(m);
  }
  apply(best);
  draw_format(best);
  return dark;
}

// The code as an SVG image, a quiet zone of four modules around it.
export function svg(text, label) {
  var dark = encode(text);
  if (!dark) return null;
  var n = dark.length + 8, path = '';
  dark.forEach(function (row, y) {
    row.forEach(function (on, x) { if (on) path += 'M' + (x + 4) + ' ' + (y + 4) + 'h1v1h-1z'; });
  });
  var ns = 'http://www.w3.org/2000/svg';
  var el = document.createElementNS(ns, 'svg');
  el.setAttribute('viewBox', '0 0 ' + n + ' ' + n);
  el.setAttribute('role', 'img');
  el.setAttribute('aria-label', label);
  el.setAttribute('shape-rendering', 'crispEdges');
  var bg = document.createElementNS(ns, 'rect');
  bg.setAttribute('width', n);
  bg.setAttribute('height', n);
  bg.setAttribute('fill', '#fff');
  var fg = document.createElementNS(ns, 'path');
  fg.setAttribute('d', path);
  fg.setAttribute('fill', '#000');
  el.appendChild(bg);
  el.appendChild(fg);
  return el;
}
