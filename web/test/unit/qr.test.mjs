// The page's QR encoder (web/qr.js) read back by a QR decoder (jsQR): each
// text comes back whole, in the smallest version that holds it at level M,
// from one byte to the largest text a code holds; a longer one is no code.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import jsQR from 'jsqr';

import { encode } from '../../qr.js';

// The modules as an RGBA picture, each module scale pixels, a quiet zone of
// four modules around them.
function picture(dark, scale = 3) {
  const n = (dark.length + 8) * scale;
  const rgba = new Uint8ClampedArray(n * n * 4).fill(255);
  dark.forEach((row, y) => row.forEach((on, x) => {
    if (!on) return;
    for (let dy = 0; dy < scale; ++dy)
      for (let dx = 0; dx < scale; ++dx) {
        const i = (((y + 4) * scale + dy) * n + (x + 4) * scale + dx) * 4;
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
      }
  }));
  return { rgba, n };
}

function read(dark) {
  const { rgba, n } = picture(dark);
  return jsQR(rgba, n, n, { inversionAttempts: 'dontInvert' });
}

// Bytes each version (1 to 40) holds at level M in byte mode.
const holds = [14, 26, 42, 62, 84, 106, 122, 152, 180, 213, 251, 287, 331, 362, 412, 450, 504, 560, 624, 666, 711, 779,
               857, 911, 997, 1059, 1125, 1190, 1264, 1370, 1452, 1538, 1628, 1722, 1809, 1911, 1989, 2099, 2213, 2331];
// The mask a code was drawn with, from its format bits beside the top-left
// finder.
function mask_of(dark) {
  const at = [[8, 0], [8, 1], [8, 2], [8, 3], [8, 4], [8, 5], [8, 7], [8, 8], [7, 8], [5, 8], [4, 8], [3, 8], [2, 8],
              [1, 8], [0, 8]];
  const bits = at.reduce((f, [x, y], i) => f | ((dark[y][x] ? 1 : 0) << i), 0) ^ 0x5412;
  return (bits >> 10) & 7;
}
const text_of = (length) => Array.from({ length }, (_, i) => 'abcdefghijklmnopqrstuvwxyz0123456789&=#,'[i % 40]).join('');

describe('QR codes of the page', () => {
  test('a lesson link, accented text and a single byte read back as they were', () => {
    const texts = [
      'http://127.0.0.1:8000/#v=1&amplitude=0,25&fase=0&k=50&massa=10&atrito=0&passo=1000&t0=0&velocidade=70&escala=0,01&modo=manual',
      'Freqüência: 2,5 Hz ✓',
      'x',
      '',
    ];
    for (const text of texts) {
      const got = read(encode(text));
      assert.ok(got, `no code read for ${JSON.stringify(text)}`);
      assert.equal(got.data, text);
      assert.deepEqual(got.binaryData, Array.from(new TextEncoder().encode(text)));
    }
  });

  test('each text takes the smallest version that holds it, up to the largest a code holds', () => {
    holds.forEach((bytes, i) => {
      const v = i + 1;
      for (const [length, expected] of [[bytes, v], [bytes + 1, v + 1]]) {
        if (expected > 40) continue;
        const text = text_of(length);
        const dark = encode(text);
        assert.equal(dark.length, 4 * expected + 17, `${length} bytes`);
        dark.forEach((row) => assert.equal(row.length, dark.length));
        const got = read(dark);
        assert.ok(got, `no code read for ${length} bytes`);
        assert.equal(got.version, expected, `${length} bytes`);
        assert.equal(got.data, text, `${length} bytes`);
      }
    });
  });

  test('every one of the eight masks draws codes that read back', () => {
    // printable texts of up to 60 characters from a fixed sequence: the
    // masks each draws with between them cover all eight
    let seed = 1;
    const next = (n) => Math.floor((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648 * n);
    const seen = new Set();
    for (let n = 0; n < 400 && seen.size < 8; ++n) {
      const text = Array.from({ length: 1 + next(60) }, () => String.fromCharCode(32 + next(95))).join('');
      const dark = encode(text);
      assert.equal(read(dark)?.data, text);
      seen.add(mask_of(dark));
    }
    assert.deepEqual([...seen].sort(), [0, 1, 2, 3, 4, 5, 6, 7]);
  });

  test('the mask is the one the standard scores lowest, finder lookalikes included', () => {
    // the masks an independent encoder (the npm package qrcode 1.5.4) chose
    // for these links; without the finder rule this encoder chose others
    const link = (a, f, k) => `https://escola.example/quirto/#v=1&amplitude=0,${a}&fase=${f}&k=${k}&massa=2,5&modo=manual`;
    for (const [text, mask] of [
      [link(2, 14, 12), 2], [link(142, 274, 152), 3], [link(25, 175, 35), 5], [link(108, 36, 118), 6],
    ]) assert.equal(mask_of(encode(text)), mask, text);
  });

  test('a text longer than any code holds gives no code', () => {
    assert.equal(encode(text_of(2332)), null);
    assert.equal(encode('é'.repeat(1166)), null);  // 2332 bytes in UTF-8
  });
});
