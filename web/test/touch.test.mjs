// The page on phones, tablets and school keyboards: the on-screen keys
// against the replay tool, the layout in both orientations, the keys a
// Chromebook or a keypad sends, starting again, the sound button, and an
// accessibility check by axe. QUIRTO_SITE names the built page,
// QUIRTO_REPLAY the replay tool.
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import AxeBuilder from '@axe-core/playwright';
import { devices } from 'playwright-core';

import {
  browser, canvas_pixels, canvas_pixels_scaled, differences, key_button, open_device_page, open_page, play, replay,
  replay_shot, server, set_up_browser_tests, settle, tap_words, work as shots,
} from './support.mjs';

set_up_browser_tests('touch');

// Chromium profiles only: the browser here is Chromium.
const profile = (name) => {
  const { defaultBrowserType, ...rest } = devices[name];
  return rest;
};
const phone = profile('Pixel 7');
const tablet = profile('Galaxy Tab S4 landscape');

// The codes the program receives while fn runs, the program left alone.
async function codes_during(page, fn) {
  await page.evaluate(() => {
    const sink = window.quirto.host.to_program;
    window.test_codes = { got: [], codes: sink.codes };
    sink.codes = (c) => { window.test_codes.got.push(...c); };
  });
  await fn();
  return page.evaluate(() => {
    window.quirto.host.to_program.codes = window.test_codes.codes;
    return window.test_codes.got;
  });
}

describe('a lesson by taps alone', () => {
  // the about box, a typed amplitude, a Manual run with its results view and
  // help window, and back to the menu
  const words = [
    'Enter', 'shot:menu', 'Enter', 'Bksp', 'Bksp', "'0,25'", 'Tab', 'shot:typed', 'Esc',
    'Right', 'Down', 'Enter', 'Space', 'Esc', 'Up', 'Enter', 'Enter', 'Enter', 'Enter', 'Enter', 'shot:manual',
    'F3', 'Enter', 'shot:period_view', 'F1', 'shot:help', 'Esc', 'shot:after_help', 'Esc', 'shot:menu_again',
  ];
  for (const [name, device] of [['phone', phone], ['tablet', tablet]]) {
    test(`on a ${name}`, async () => {
      const dir = mkdtempSync(join(shots, `${name}-`));
      replay(dir, words);
      const { page, errors } = await open_device_page(browser, server.url, device);
      try {
        assert.equal(await page.locator('#keys').isVisible(), true, 'the keys show by themselves on a touch screen');
        await tap_words(page, words, async (shot) => {
          await settle(page);
          assert.deepEqual(differences(replay_shot(dir, shot), await canvas_pixels_scaled(page)), [], `shot ${shot}`);
        });
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }
});

describe('on-screen keys', () => {
  // every key the program reads, with the codes of the physical key
  const keys = {
    Esc: [27], Enter: [13], Tab: [9], 'S-Tab': [0, 15], Up: [0, 72], Down: [0, 80], Left: [0, 75], Right: [0, 77],
    Home: [0, 71], End: [0, 79], Del: [0, 83], Bksp: [8], F1: [0, 59], F2: [0, 60], F3: [0, 61], Space: [32],
    '+': [43], '-': [45], ',': [44],
  };
  for (let d = 0; d <= 9; ++d) keys[String(d)] = [48 + d];

  test('a tap or a click gives exactly one key, with the codes of the physical key', async () => {
    const { page, errors } = await open_device_page(browser, server.url, phone);
    try {
      const buttons = await page.locator('#keys button').evaluateAll((bs) => bs.map((b) => b.dataset.key));
      assert.deepEqual([...new Set(buttons)].sort(), Object.keys(keys).sort(), 'one button per key');
      for (const [word, codes] of Object.entries(keys)) {
        const got = await codes_during(page, () => key_button(page, word).tap());
        assert.deepEqual(got, codes, `tap on ${word}`);
      }
      // the mouse's click, on a touch screen's page or a desktop's
      assert.deepEqual(await codes_during(page, () => key_button(page, 'F2').click()), [0, 60]);
      assert.equal(await page.evaluate(() => document.activeElement?.closest('#keys')), null, 'the keys take no focus');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('a held key repeats after about half a second, about 30 times a second', async () => {
    const { page } = await open_device_page(browser, server.url, phone);
    try {
      const box = await key_button(page, '+').boundingBox();
      const cdp = await page.context().newCDPSession(page);
      const point = [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }];
      const held = (ms) => codes_during(page, async () => {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
        await page.waitForTimeout(ms);
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await page.waitForTimeout(200);  // nothing more once released
      });
      assert.deepEqual(await held(300), [43], 'no repeat before the delay');
      const got = await held(1500);
      assert.ok(got.every((c) => c === 43), JSON.stringify(got));
      // 1 + (1500 - 500) / 33, give or take the timers of a loaded machine
      assert.ok(got.length >= 15 && got.length <= 40, `${got.length} keys in 1,5 s`);
    } finally {
      await page.close();
    }
  });

  test('the button shows and hides the keys; physical keys work beside them', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      const toggle = page.locator('#keys-toggle');
      assert.equal(await page.locator('#keys').isVisible(), false, 'hidden at first with a mouse');
      await toggle.click();
      assert.equal(await page.locator('#keys').isVisible(), true);
      assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
      const got = await codes_during(page, async () => {
        await key_button(page, 'Down').click();
        await page.keyboard.press('ArrowUp');
      });
      assert.deepEqual(got, [0, 80, 0, 72]);
      await toggle.click();
      assert.equal(await page.locator('#keys').isVisible(), false);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('layout', () => {
  for (const [width, height] of [[412, 915], [915, 412]]) {
    test(`${width}x${height}: the canvas keeps 4:3, every key shows beside it, nothing scrolls`, async () => {
      const { page, errors } = await open_device_page(browser, server.url,
        { viewport: { width, height }, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
      try {
        const got = await page.evaluate(() => {
          const rect = (e) => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
          const d = document.documentElement;
          return {
            canvas: rect(document.getElementById('screen')),
            footer: rect(document.querySelector('footer')),
            keys: [...document.querySelectorAll('#keys button, footer button:not([hidden])')].map((b) => [b.dataset.key ?? b.id, rect(b)]),
            scroll: [d.scrollWidth, d.scrollHeight, document.body.scrollWidth, document.body.scrollHeight],
          };
        });
        const c = got.canvas, cw = c.r - c.l, ch = c.b - c.t;
        assert.ok(Math.abs(cw * 3 - ch * 4) < 4, `canvas ${cw}x${ch}`);
        if (width < height) assert.ok(cw >= 400, `canvas only ${cw} px wide`);
        // upright, every control and link of the footer fits in its one row of 32 px
        if (width < height) assert.ok(got.footer.b - got.footer.t <= 32.5, `footer ${got.footer.b - got.footer.t} px high`);
        assert.ok(c.l >= 0 && c.t >= 0 && c.r <= width && c.b <= height, 'the canvas is inside the viewport');
        for (const [key, k] of got.keys) {
          assert.ok(k.l >= 0 && k.t >= 0 && k.r <= width + 0.5 && k.b <= height + 0.5, `${key} is inside the viewport`);
          assert.ok(k.r - k.l >= 24 && k.b - k.t >= 24, `${key} is large enough to tap`);
          const apart = k.r <= c.l || k.l >= c.r || k.b <= c.t || k.t >= c.b;
          assert.ok(apart, `${key} covers the canvas`);
        }
        assert.deepEqual(got.scroll, [width, height, width, height], 'no scrolling');
        await page.screenshot({ path: join(shots, `layout-${width}x${height}.png`) });
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }
});

describe('school keyboards', () => {
  test('the keypad decimal key types a comma, as the replay tool types ","', async () => {
    const words = ['Enter', 'Enter', 'Bksp', 'Bksp', "'0,25'", 'Tab', 'shot:typed'];
    const dir = mkdtempSync(join(shots, 'decimal-'));
    replay(dir, words);
    const { page, errors } = await open_page(browser, server.url);
    try {
      await play(page, words.slice(0, 4), async () => {});
      await page.keyboard.press('Digit0');
      // the key as a Portuguese layout sends it, Num Lock on: "."
      const cdp = await page.context().newCDPSession(page);
      const decimal = { key: '.', code: 'NumpadDecimal', windowsVirtualKeyCode: 110, location: 3 };
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: '.', ...decimal });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...decimal });
      await page.keyboard.type('25');
      await page.keyboard.press('Tab');
      await settle(page);
      assert.deepEqual(differences(replay_shot(dir, 'typed'), await canvas_pixels(page)), []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('a Chromebook top row gives F1 to F4, and the browser does not act on it', async () => {
    const { page } = await open_page(browser, server.url);
    try {
      const events = [
        [{ key: 'BrowserBack', code: 'BrowserBack' }, [0, 59]],
        [{ key: 'BrowserForward', code: 'BrowserForward' }, [0, 60]],
        [{ key: 'BrowserRefresh', code: 'BrowserRefresh' }, [0, 61]],
        [{ key: 'ZoomToggle', code: 'ZoomToggle' }, [0, 62]],
        [{ key: '.', code: 'NumpadDecimal' }, [44]],
        [{ key: 'Delete', code: 'NumpadDecimal' }, [0, 83]],  // Num Lock off
        [{ key: '.', code: 'Period' }, [46]],
      ];
      const got = await page.evaluate((events) => events.map(([init]) => {
        const q = window.quirto.host.to_program, push_codes = q.codes, push_char = q.char, codes = [];
        q.codes = (c) => { codes.push(...c); };
        q.char = (c) => { codes.push(c); return true; };
        const e = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
        document.getElementById('screen').dispatchEvent(e);
        q.codes = push_codes;
        q.char = push_char;
        return [codes, e.defaultPrevented];
      }), events);
      events.forEach(([init, codes], i) => assert.deepEqual(got[i], [codes, true], JSON.stringify(init)));
    } finally {
      await page.close();
    }
  });

  test('leaving the page asks first once a value was changed', async () => {
    const asked = async (words) => {
      const { page } = await open_page(browser, server.url);
      try {
        await play(page, words, async () => {});
        await settle(page);
        // either the question comes, or the page reloads without one
        const outcome = Promise.race([
          page.waitForEvent('dialog').then(async (d) => { await d.dismiss(); return d.type(); }),
          page.waitForEvent('load').then(() => null),
        ]);
        await page.evaluate(() => { location.reload(); });
        return await outcome;
      } finally {
        await page.close();
      }
    };
    assert.equal(await asked(['Enter', 'Enter', 'Tab', 'Esc']), null, 'nothing changed');
    assert.equal(await asked(['Enter', 'Enter', 'Bksp', "'3'", 'Tab', 'Esc']), 'beforeunload');
  });
});

describe('after the end, sound', () => {
  test('"Recomeçar" starts the program again from its first screen, with fresh values', async () => {
    const dir = mkdtempSync(join(shots, 'restart-'));
    replay(dir, ['Enter', 'shot:menu', 'Enter', 'shot:dialog']);
    const { page, errors } = await open_page(browser, server.url);
    try {
      const restart = page.locator('#restart');
      assert.equal(await restart.isVisible(), false);
      await play(page, ['Enter', 'Enter'], async () => {});
      for (let round = 0; round < 2; ++round) {
        // a changed amplitude, then a confirmed exit
        await play(page, ['Bksp', "'3'", 'Tab', 'Esc', 'Esc', 'Enter'], async () => {});
        await page.waitForFunction(() => window.quirto.host.ended_status !== null);
        await restart.click();
        assert.equal(await restart.isVisible(), false);
        assert.equal(await page.evaluate(() => window.quirto.host.ended_status), null);
        await play(page, ['Enter', 'shot:menu', 'Enter', 'shot:dialog'], async (shot) => {
          await settle(page);
          assert.deepEqual(differences(replay_shot(dir, shot), await canvas_pixels(page)), [], `round ${round}, ${shot}`);
        });
      }
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('"Som" mutes and unmutes the tones, which keep their times', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      const sound = page.locator('#sound');
      assert.equal(await sound.getAttribute('aria-pressed'), 'true');
      await sound.click();
      assert.equal(await sound.getAttribute('aria-pressed'), 'false');
      // the first key starts the audio: the menu's tones are still logged, and the gain is nil
      await page.keyboard.press('Enter');
      await settle(page);
      assert.equal(await page.evaluate(() => window.quirto.host.muted), true);
      await page.reload();
      await page.waitForFunction(() => window.quirto?.host.frames > 0);
      assert.equal(await sound.getAttribute('aria-pressed'), 'false', 'the choice is remembered');
      await sound.click();
      assert.equal(await sound.getAttribute('aria-pressed'), 'true');
      assert.equal(await page.evaluate(() => window.quirto.host.muted), false);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('accessibility', () => {
  const names = {
    F1: 'F1 Ajuda', F2: 'F2 Modo', F3: 'F3 Resultados', Tab: 'Tab: próximo campo', Del: 'Del: apagar', Down: 'Seta para baixo', Up: 'Seta para cima',
    Left: 'Seta para a esquerda', Right: 'Seta para a direita', Space: 'Espaço', ',': 'Vírgula',
  };

  test('axe finds no violation with the keys shown or hidden; every key has a Portuguese name', async () => {
    // axe wants a context of its own
    const { page, errors } = await open_device_page(browser, server.url, { viewport: { width: 1280, height: 1000 } });
    try {
      const check = async (state) => {
        const result = await new AxeBuilder({ page }).withTags(['wcag2a', 'wcag2aa', 'wcag21aa', 'best-practice']).analyze();
        const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
        assert.deepEqual(found, [], `keys ${state}`);
      };
      await check('hidden');
      await page.locator('#keys-toggle').click();
      await check('shown');
      for (const [word, name] of Object.entries(names)) {
        assert.equal(await key_button(page, word).getAttribute('aria-label'), name);
      }
      const unnamed = await page.locator('#keys button:not([aria-label])').count();
      assert.equal(unnamed, 0);
      // the end of the program shows one more button
      await play(page, ['Enter', 'Esc', 'Enter'], async () => {});
      await page.waitForFunction(() => window.quirto.host.ended_status !== null);
      await check('shown, after the end');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('the page: Portuguese, not offered for translation, a heading, a description, the icon', async () => {
    const { page } = await open_page(browser, server.url);
    try {
      const got = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        translate: document.documentElement.getAttribute('translate'),
        h1: document.querySelector('h1')?.textContent,
        description: document.querySelector('meta[name="description"]')?.content,
        icons: [...document.querySelectorAll('link[rel="icon"]')].map((l) => l.href),
      }));
      assert.equal(got.lang, 'pt');
      assert.equal(got.translate, 'no');
      assert.match(got.h1, /Quirto/);
      assert.ok(got.description?.length > 30);
      assert.ok(got.icons.length > 0);
      for (const href of got.icons) {
        assert.ok(!href.startsWith('data:'), href);
        const res = await page.request.get(href);
        assert.equal(res.status(), 200, href);
      }
    } finally {
      await page.close();
    }
  });
});
