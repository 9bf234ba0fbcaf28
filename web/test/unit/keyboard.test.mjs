// The page's key words (web/keyboard.js over the program's own table, as
// the build writes it in key_words.js): browser keys become the program's
// codes (extended keys as 0 and a scan code), a Chromebook's top row
// stands for F1 to F4, the keypad's decimal key types the comma, browser
// shortcuts stay the browser's, and every on-screen key names a code.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { keyboard, wanted } from '../../keyboard.js';

// key_words.js of the native build (tests/web_unit_test.sh names it).
const table = process.env.QUIRTO_KEY_WORDS ??
  fileURLToPath(new URL('../../../build/release/page/key_words.js', import.meta.url));
const { key_words } = await import(pathToFileURL(table).href);
const keys = keyboard(key_words);

describe('key words', () => {
  test("browser keys become the program's codes", () => {
    const cases = [
      [{ key: 'Enter' }, [13]], [{ key: 'Escape' }, [27]], [{ key: 'Backspace' }, [8]],
      [{ key: 'Tab' }, [9]], [{ key: 'Tab', shiftKey: true }, [0, 15]],
      [{ key: 'F1' }, [0, 59]], [{ key: 'F5' }, [0, 63]], [{ key: 'F10' }, [0, 68]],
      [{ key: 'ArrowUp' }, [0, 72]], [{ key: 'ArrowDown' }, [0, 80]], [{ key: 'ArrowLeft' }, [0, 75]],
      [{ key: 'ArrowRight' }, [0, 77]], [{ key: 'Home' }, [0, 71]], [{ key: 'End' }, [0, 79]],
      [{ key: 'PageUp' }, [0, 73]], [{ key: 'PageDown' }, [0, 81]], [{ key: 'Insert' }, [0, 82]],
      [{ key: 'Delete' }, [0, 83]],
      // a Chromebook's top row, by key or by code
      [{ key: 'BrowserBack' }, [0, 59]], [{ key: 'BrowserForward' }, [0, 60]],
      [{ key: 'BrowserRefresh' }, [0, 61]], [{ key: 'F4', code: 'ZoomToggle' }, [0, 62]],
      [{ key: 'Unidentified', code: 'ZoomToggle' }, [0, 62]],
      // with Num Lock off the keypad's decimal key is Del
      [{ key: 'Delete', code: 'NumpadDecimal' }, [0, 83]],
      // characters and keys the program has no use for have no codes
      [{ key: 'a' }, null], [{ key: 'Shift' }, null], [{ key: 'F11' }, null], [{ key: 'Dead' }, null],
    ];
    for (const [e, codes] of cases) assert.deepEqual(keys.codes_of(e), codes, JSON.stringify(e));
  });

  test('a character is the one code point the layout produced; the keypad\'s decimal key types ","', () => {
    for (const [e, c] of [
      [{ key: 'a', code: 'KeyA' }, 'a'], [{ key: ',', code: 'Comma' }, ','], [{ key: '.', code: 'Period' }, '.'],
      [{ key: '.', code: 'NumpadDecimal' }, ','], [{ key: ',', code: 'NumpadDecimal' }, ','],
      [{ key: '+', code: 'NumpadAdd' }, '+'], [{ key: 'ç', code: 'Semicolon' }, 'ç'], [{ key: '😀' }, '😀'],
      [{ key: 'Enter' }, null], [{ key: '' }, null], [{}, null],
    ]) assert.equal(keys.char_of(e), c, JSON.stringify(e));
  });

  test("Ctrl or Alt alone, a system key and a composition stay the browser's; AltGr is the program's", () => {
    for (const [e, program] of [
      [{}, true], [{ shiftKey: true }, true], [{ ctrlKey: true, altKey: true }, true],
      [{ ctrlKey: true }, false], [{ altKey: true }, false], [{ metaKey: true }, false],
      [{ isComposing: true }, false],
    ]) assert.equal(wanted({ ctrlKey: false, altKey: false, metaKey: false, ...e }), program, JSON.stringify(e));
  });

  test('every on-screen key of the page sends a code, each word as the program reads it', () => {
    const page = readFileSync(new URL('../../index.html', import.meta.url), 'utf8');
    const words = [...page.matchAll(/data-key="([^"]*)"/g)].map((m) => m[1]);
    assert.ok(words.length >= 30, `${words.length} keys`);
    for (const w of words) {
      const codes = keys.word_codes(w);
      assert.ok(codes, `no codes for ${w}`);
      if (w.length === 1) assert.deepEqual(codes, [w.charCodeAt(0)], w);
      else assert.deepEqual(codes, key_words[w], w);
    }
    assert.equal(keys.word_codes('Nada'), null);
    assert.equal(keys.word_codes('toString'), null);  // only the table's own words
  });
});
