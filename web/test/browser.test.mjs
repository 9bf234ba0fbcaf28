// The web version against the replay tool: the same keys give the same
// screens, read back from the canvas at the centre of each program pixel.
// QUIRTO_SITE names the built page, QUIRTO_REPLAY the replay tool.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import {
  browser, canvas_pixels, differences, open_page, play, replay, replay_shot, replay_tool, server,
  set_up_browser_tests, settle, work as shots,
} from './support.mjs';

set_up_browser_tests('web');

// Each case: the words played on the page and in the replay tool; every
// shot of the page must equal the replay shot of the same name.
const cases = [
  { name: 'the menu after the about box', words: ['Enter', 'shot:menu', 'Right', 'shot:graphs_menu'] },
  { name: 'the ring of menus backwards and the menu help', words: ['Space', 'Left', 'shot:help_menu', 'F1', 'shot:menu_help'] },
  { name: 'a refused amplitude', words: ['Enter', 'Enter', "'500'", 'Enter', 'shot:refused', 'Enter', 'shot:back_in_dialog'] },
  { name: 'a decimal comma typed in a field', words: ['Enter', 'Enter', 'Bksp', 'Bksp', "'0,25'", 'Tab', 'shot:typed'] },
  { name: 'a visualization in Manual mode after a few Enters',
    words: ['Enter', 'Right', 'Down', 'Enter', 'Space', 'Esc', 'Up', 'Enter', 'Enter', 'Enter', 'Enter', 'Enter', 'shot:manual',
            'F3', 'Enter', 'shot:period_view'] },
  { name: 'the graphics help window', words: ['Enter', 'Right', 'Down', 'Enter', 'Space', 'Esc', 'Up', 'Enter', 'Enter', 'F1', 'shot:graphics_help'] },
  { name: 'back from the visualization', words: ['Enter', 'Right', 'Down', 'Enter', 'Space', 'Esc', 'Up', 'Enter', 'Enter', 'Esc', 'shot:after_run'] },
];

describe('web screens', () => {
  for (const c of cases) {
    test(c.name, async () => {
      const dir = mkdtempSync(join(shots, 'case-'));
      replay(dir, c.words);
      const { page, errors } = await open_page(browser, server.url);
      try {
        await play(page, c.words, async (name) => {
          await settle(page);
          const got = await canvas_pixels(page);
          assert.deepEqual(differences(replay_shot(dir, name), got), [], `shot ${name}`);
        });
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }

  test('a run at full speed goes on by itself, is shown, and hears Esc', async () => {
    // speed 100 %: no pause per step, so only the keyboard polls let the page breathe
    const setup = ['Enter', 'Right', 'Down', 'Enter', 'Tab', 'Bksp', 'Bksp', 'Bksp', "'100'", 'Enter', 'Esc', 'Up', 'Enter', 'Enter'];
    const dir = mkdtempSync(join(shots, 'auto-'));
    replay(dir, [...setup, 'Esc', 'shot:after_run']);
    const { page, errors } = await open_page(browser, server.url);
    try {
      await play(page, setup, async () => {});
      const count = () => page.evaluate(() => [window.quirto.host.instants(), window.quirto.host.frames]);
      await page.waitForFunction(() => window.quirto.host.instants() > 0);
      const [i0, f0] = await count();
      await page.waitForTimeout(500);
      const [i1, f1] = await count();
      assert.ok(i1 - i0 > 10, `instants shown in 0,5 s: ${i1 - i0}`);
      assert.ok(f1 - f0 > 1, `frames shown in 0,5 s: ${f1 - f0}`);
      await page.keyboard.press('Escape');
      await settle(page);
      assert.deepEqual(differences(replay_shot(dir, 'after_run'), await canvas_pixels(page)), []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('the start screen is the about box in one of its two looks', async () => {
    const dir = mkdtempSync(join(shots, 'start-'));
    // the first look at the first pass, the other one pass later
    execFileSync(replay_tool, ['--out', dir, '--tones', join(dir, 'tones'), 'shot:raised', 'wait:750', 'shot:sunken']);
    const jingle = readFileSync(join(dir, 'tones'), 'utf8').trim().split('\n').map((l) => Number(l.split(' ')[1]));
    const looks = [replay_shot(dir, 'raised'), replay_shot(dir, 'sunken')];
    const { page, errors } = await open_page(browser, server.url);
    try {
      for (let i = 0; i < 3; ++i) {
        const got = await canvas_pixels(page);
        assert.equal(got.shown_width * 3, got.shown_height * 4, 'the text screen is stretched to 4:3');
        const diffs = looks.map((look) => differences(look, got));
        assert.ok(diffs.some((d) => d.length === 0), `neither look: ${JSON.stringify(diffs)}`);
        await page.waitForTimeout(400);
      }
      // the start-up jingle's tones, silent here since no key has started the audio
      await page.waitForFunction((n) => window.quirto.host.tone_log.length > n, jingle.length, { timeout: 5000 });
      const tones = await page.evaluate(() => window.quirto.host.tone_log.map((t) => t[1]));
      assert.deepEqual(tones, [...jingle, 0]);
      assert.equal(await page.locator('#hint').isVisible(), true);
      await page.keyboard.press('Enter');
      assert.equal(await page.locator('#hint').isVisible(), false, 'the hint goes with the first key');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('web cursor', () => {
  test('the cursor blinks in an entry field and not on the graphics screen', async () => {
    const words = ['Enter', 'Enter', 'shot:field'];
    const dir = mkdtempSync(join(shots, 'cursor-'));
    replay(dir, words);
    const { cursor } = replay_shot(dir, 'field');
    const { page, errors } = await open_page(browser, server.url);
    try {
      // the cursor cell's pixels on the canvas, sampled for 1 s
      const looks = (cell) => page.evaluate(async ({ col, row }) => {
        const c = document.getElementById('screen'), ctx = c.getContext('2d');
        const top = Math.floor(((row - 1) * 16 * 480) / 400), bottom = Math.ceil((row * 16 * 480) / 400);
        const seen = new Set();
        for (let i = 0; i < 20; ++i) {
          seen.add(ctx.getImageData((col - 1) * 8, top, 8, bottom - top).data.join());
          await new Promise((ok) => setTimeout(ok, 50));
        }
        return seen.size;
      }, cell);
      await play(page, words.slice(0, -1), async () => {});
      await settle(page);
      assert.equal(await looks(cursor), 2, 'on and off');
      await play(page, ['Esc', 'Right', 'Enter'], async () => {});  // the run's start prompt
      await settle(page);
      assert.equal(await page.evaluate(() => window.quirto.program._web_cursor_blinks()), 0);
      assert.equal(await looks(cursor), 1, 'no cursor on the graphics screen');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('web keys', () => {
  // Synthetic key events: the codes the program receives, and whether the
  // browser's own action is kept (only for keys the program does not use).
  const keys = [
    [{ key: 'F1' }, [0, 59]],
    [{ key: 'F10' }, [0, 68]],
    [{ key: 'Tab' }, [9]],
    [{ key: 'Tab', shiftKey: true }, [0, 15]],
    [{ key: 'Backspace' }, [8]],
    [{ key: 'Enter' }, [13]],
    [{ key: 'Escape' }, [27]],
    [{ key: 'Home' }, [0, 71]],
    [{ key: 'ArrowUp' }, [0, 72]],
    [{ key: 'PageUp' }, [0, 73]],
    [{ key: 'ArrowLeft' }, [0, 75]],
    [{ key: 'ArrowRight' }, [0, 77]],
    [{ key: 'End' }, [0, 79]],
    [{ key: 'ArrowDown' }, [0, 80]],
    [{ key: 'PageDown' }, [0, 81]],
    [{ key: 'Insert' }, [0, 82]],
    [{ key: 'Delete' }, [0, 83]],
    [{ key: ' ' }, 'char'],
    [{ key: '+', code: 'NumpadAdd' }, 'char'],
    [{ key: ',' }, 'char'],
    [{ key: 'ç' }, 'char'],
    [{ key: '@', ctrlKey: true, altKey: true }, 'char'],  // AltGr
    [{ key: '€' }, null],         // no code page 860 code
    [{ key: 'F11' }, null],
    [{ key: 'F12' }, null],
    [{ key: 'r', ctrlKey: true }, null],
    [{ key: 'ArrowLeft', altKey: true }, null],
    [{ key: 'Shift' }, null],
    [{ key: 'Dead' }, null],
  ];

  test('browser keys become DOS codes; other keys keep their browser action', async () => {
    const { page } = await open_page(browser, server.url);
    try {
      const got = await page.evaluate((keys) => {
        const pushed = [];
        const q = window.quirto.host.to_program, push_codes = q.codes, push_char = q.char;
        q.codes = (c) => { pushed.push(...c); };
        q.char = (c) => { const r = push_char(c); if (r) pushed.push('char'); return r; };
        const out = keys.map(([init]) => {
          pushed.length = 0;
          const e = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
          document.getElementById('screen').dispatchEvent(e);
          return [pushed.length === 0 ? null : pushed[0] === 'char' ? 'char' : [...pushed], e.defaultPrevented];
        });
        q.codes = push_codes;
        q.char = push_char;
        return out;
      }, keys);
      keys.forEach(([init, codes], i) => {
        assert.deepEqual(got[i], [codes, codes !== null], JSON.stringify(init));
      });
    } finally {
      await page.close();
    }
  });
});

describe('web page', () => {
  test('Alt+Enter and the button toggle full screen, the screen stays 4:3', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      const state = () => page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { full: !!document.fullscreenElement, ratio: Math.round((r.width / r.height) * 1000) / 1000 };
      });
      assert.deepEqual(await state(), { full: false, ratio: 1.333 });
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction(() => !!document.fullscreenElement);
      assert.deepEqual(await state(), { full: true, ratio: 1.333 });
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction(() => !document.fullscreenElement);
      await page.click('#fullscreen');
      await page.waitForFunction(() => !!document.fullscreenElement);
      assert.notEqual(await page.evaluate(() => document.activeElement?.id), 'fullscreen', 'the button lets go of the focus');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('the footer links the licences, Tab reaches the link, and the site serves the page', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      const link = page.getByRole('link', { name: 'Licenças' });
      assert.equal(await link.count(), 1);
      await page.getByRole('link', { name: 'Guia do professor' }).focus();
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Licenças');
      const answer = await page.request.get(new URL(await link.getAttribute('href'), server.url).href);
      assert.equal(answer.status(), 200);
      assert.match(await answer.text(), /<h1>Licenças<\/h1>[\s\S]*MIT License/);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('web end of the program', () => {
  test('a confirmed exit shows the last screen and says the program ended', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      // Esc in a menu asks for confirmation, with the yes button selected
      await play(page, ['Enter', 'Esc', 'Enter'], async () => {});
      await page.waitForFunction(() => window.quirto.host.ended_status !== null, null, { timeout: 10000 });
      assert.equal(await page.evaluate(() => window.quirto.host.ended_status), 1);
      assert.match(await page.locator('#status').innerText(), /terminou/);
      await page.keyboard.press('Enter');  // keys after the end change nothing
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
