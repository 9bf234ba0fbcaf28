// The page for a student who cannot see the canvas, cannot type on it or
// reads it large: a lesson through the accessibility tree alone, taps on
// the drawn screen, the "Texto grande" view, the keyboard's way to the
// page's buttons, full screen after the end, and axe in every state.
// QUIRTO_SITE names the built page, QUIRTO_REPLAY the replay tool.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import AxeBuilder from '@axe-core/playwright';
import { devices } from 'playwright-core';

import {
  browser, canvas_pixels, canvas_pixels_scaled, differences, open_device_page, open_page, play, replay, replay_shot,
  replay_tool, server, set_up_browser_tests, settle, work as shots,
} from './support.mjs';

set_up_browser_tests('a11y');

const { defaultBrowserType, ...phone } = devices['Pixel 7'];

// What a screen reader hears from the live regions: their text in
// Chromium's accessibility tree.
async function heard(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const live = nodes.filter((n) => (n.properties ?? []).some((p) => p.name === 'live' && p.value.value !== 'off'));
    const ids = new Set(live.map((n) => n.nodeId));
    // the live regions' text, from their static text descendants
    const text = [];
    const by_id = new Map(nodes.map((n) => [n.nodeId, n]));
    for (const n of nodes) {
      if (n.role?.value !== 'StaticText') continue;
      for (let p = n.parentId; p; p = by_id.get(p)?.parentId) {
        if (ids.has(p)) { text.push(n.name.value.replace(/\u00a0/g, '').trim()); break; }
      }
    }
    return text.join(' ');
  } finally {
    await cdp.detach();
  }
}

// The about box blinks until a key comes, so it is never idle: what it says
// is waited for instead.
const first_said = (page) => page.waitForFunction(() => window.quirto.a11y.announcements.length > 0);

// Presses a key, then waits for the program to be idle and returns what is heard.
async function press(page, keys, key) {
  await page.keyboard.press(key);
  keys.push(key);
  await settle(page);
  return heard(page);
}

// The replay word of a Playwright key.
const word_of = { Enter: 'Enter', Escape: 'Esc', Tab: 'Tab', Delete: 'Del', ArrowRight: 'Right', ArrowDown: 'Down',
                  ArrowUp: 'Up', Space: 'Space', F3: 'F3' };

describe('a lesson by ear', () => {
  test('set k to 50, run "Visualizar" in Manual mode, three steps: the numbers heard are the panel\'s', async () => {
    const { page, errors } = await open_page(browser, server.url);
    const keys = [];
    try {
      await page.locator('#screen').focus();
      await first_said(page);
      let said = await heard(page);
      assert.match(said, /Pressione qualquer tecla/);
      said = await press(page, keys, 'Enter');
      assert.match(said, /^Menu Dados, Alterar Valores, 1 de 2/);
      said = await press(page, keys, 'Enter');
      for (let i = 0; i < 5 && !/^Constante Elástica da Mola/.test(said); ++i) said = await press(page, keys, 'Tab');
      assert.match(said, /^Constante Elástica da Mola, 200,00000 newtons por metro, a editar$/);
      // Del until the field is heard empty, then the new value
      for (let i = 0; i < 20 && said !== 'vazio'; ++i) said = await press(page, keys, 'Delete');
      assert.equal(said, 'vazio');
      for (const c of '50') said = await press(page, keys, c);
      assert.equal(said, '50');
      said = await press(page, keys, 'Enter');
      assert.match(said, /^Massa do Corpo/);
      said = await press(page, keys, 'Escape');
      assert.match(said, /^Menu Dados/);
      for (let i = 0; i < 3 && !/^Menu Gráficos/.test(said); ++i) said = await press(page, keys, 'ArrowRight');
      for (let i = 0; i < 3 && !/^Opções/.test(said); ++i) said = await press(page, keys, 'ArrowDown');
      said = await press(page, keys, 'Enter');
      assert.match(said, /Modo de Exibição, AUTO/);
      for (let i = 0; i < 3 && !/MANUAL/.test(said); ++i) said = await press(page, keys, 'Space');
      said = await press(page, keys, 'Escape');
      for (let i = 0; i < 3 && !/^Visualizar/.test(said); ++i) said = await press(page, keys, 'ArrowUp');
      said = await press(page, keys, 'Enter');
      assert.match(said, /Pressione qualquer tecla para iniciar/);
      said = await press(page, keys, 'Enter');
      assert.match(said, /Modo de Exibição MANUAL/);
      for (let i = 0; i < 3; ++i) said = await press(page, keys, 'Enter');
      const heard_position = /Posição (-?\d+,\d{5}) metros/.exec(said)?.[1];
      assert.ok(heard_position, said);
      assert.match(said, /^Tempo 0,03000 segundos/);

      // a step read briefly: the time and the position; Alt+R says the same
      // numbers at once, and every other value of the panel after them
      assert.equal(said, `Tempo 0,03000 segundos, Posição ${heard_position} metros`);
      await page.keyboard.press('Alt+r');
      await page.waitForFunction(() => document.getElementById('said').textContent.startsWith('Tempo'));
      const all = (await heard(page)).replace(/\s+$/, '');
      assert.ok(all.startsWith(`${said}, Velocidade `), all);
      assert.match(all, /Energia Cinética -?\d+,\d{5} joules$/);

      // the panel's own text at the position's place, as the replay tool drew it
      const words = keys.map((k) => word_of[k] ?? `'${k}'`);
      const texts = join(shots, 'lesson-texts.log');
      execFileSync(replay_tool, ['--texts', texts, ...words]);
      const drawn = readFileSync(texts, 'utf8').split('\n').filter((l) => l.startsWith('437 77 ')).pop();
      assert.equal(/"\s*(.*)"$/.exec(drawn)[1], heard_position);

      // the same announcements as quirto-replay --announcements, in order
      const log = join(shots, 'lesson-announcements.log');
      execFileSync(replay_tool, ['--announcements', log, ...words]);
      const replayed = readFileSync(log, 'utf8').split('\n').filter(Boolean).map((l) => l.split('\t').slice(1).join('\t'));
      const page_said = await page.evaluate(() => window.quirto.a11y.announcements.map(
        (a) => `${a.assertive ? 'assertive' : 'polite'}\t${a.text}`));
      assert.deepEqual(page_said, replayed);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('taps on the drawn screen', () => {
  // a tap at the centre of a cell of the text screen
  async function tap_cell(page, col, row) {
    const box = await page.locator('#screen').boundingBox();
    await page.touchscreen.tap(box.x + ((col - 0.5) * box.width) / 80, box.y + ((row - 0.5) * box.height) / 25);
  }
  const cases = [
    { name: 'the about box, anywhere', before: [], tap: [40, 20], keys: ['Enter'] },
    { name: 'a menu item', before: ['Enter'], tap: [7, 5], keys: ['Enter', 'Down', 'Enter'] },
    { name: 'a menu title', before: ['Enter'], tap: [15, 2], keys: ['Enter', 'Right'] },
    { name: '" NÃO "', before: ['Enter', 'Esc'], tap: [49, 13], keys: ['Enter', 'Esc', 'Right', 'Enter'] },
    { name: 'a dialog field', before: ['Enter', 'Enter'], tap: [22, 14], keys: ['Enter', 'Enter', 'Tab', 'Tab', 'Tab'] },
  ];
  for (const c of cases) {
    test(`${c.name}, on a phone: the screen of the same choice made with keys`, async () => {
      const dir = mkdtempSync(join(shots, 'tap-'));
      replay(dir, [...c.keys, 'shot:chosen']);
      const { page, errors } = await open_device_page(browser, server.url, phone);
      try {
        await first_said(page);
        for (const w of c.before) await page.locator(`#keys button[data-key="${w}"]`).first().tap();
        if (c.before.length) await settle(page);
        await tap_cell(page, ...c.tap);
        await settle(page);
        assert.deepEqual(differences(replay_shot(dir, 'chosen'), await canvas_pixels_scaled(page)), []);
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    });
  }

  test('a mouse click that only gives the program the keyboard sends no key', async () => {
    const { page } = await open_page(browser, server.url);
    try {
      await first_said(page);
      await page.locator('#screen').click({ position: { x: 600, y: 400 } });
      await page.waitForTimeout(500);
      assert.equal(await page.evaluate(() => window.quirto.a11y.announcements.length), 1, 'still the about box');
      await page.locator('#screen').click({ position: { x: 600, y: 400 } });
      await settle(page);
      assert.match(await heard(page), /^Menu Dados/, 'a click on the focused screen is a tap');
    } finally {
      await page.close();
    }
  });
});

describe('"Texto grande"', () => {
  test('marks the highlighted item and the field being edited, is remembered, and reflows at 200 % on a phone', async () => {
    // 200 % zoom on a 412 px wide phone lays the page out 206 CSS px wide
    const { page, errors } = await open_device_page(browser, server.url,
                                                    { ...phone, viewport: { width: 206, height: 457 } });
    try {
      const view = page.locator('#screen-text');
      const shown = () => view.evaluate((v) => v.getBoundingClientRect().width > 100);
      assert.equal(await shown(), false, 'off by default');
      await page.locator('#large-toggle').click();
      assert.equal(await page.locator('#large-toggle').getAttribute('aria-pressed'), 'true');
      const scrolls = () => page.evaluate(() => {
        const v = document.getElementById('screen-text'), d = document.documentElement;
        return [v.scrollWidth > v.clientWidth + 1, d.scrollWidth > d.clientWidth + 1];
      });
      await page.locator('#screen-text button.any-key').click();
      await settle(page);
      await page.waitForFunction(() => document.querySelector('#screen-text [aria-current="true"]'));
      assert.equal((await view.locator('li.highlighted [aria-current="true"]').textContent()).trim(),
                   'Alterar Valores (selecionado)');
      assert.deepEqual(await scrolls(), [false, false], 'the menu');
      await view.locator('li.highlighted button').click();
      await settle(page);
      await page.waitForFunction(() => document.querySelector('#screen-text li.editing'));
      assert.match(await view.locator('li.editing').textContent(), /Amplitude do Movimento: 0,50000 m \(a editar\)/);
      assert.deepEqual(await scrolls(), [false, false], 'the dialog');
      // a field of the view is a tap on it: the mass, three fields on
      await view.locator('ul.fields li').nth(3).locator('button').click();
      await settle(page);
      await page.waitForFunction(() => /Massa do Corpo/.test(document.querySelector('#screen-text li.editing')?.textContent));

      // into a run: the results as a table, the graphs described
      await play(page, ['Esc', 'Right', 'Enter', 'Enter', 'wait:300', 'Space'], async () => {});
      // a run in Auto mode is never idle: its view is kept fresh all the same
      await page.waitForFunction(() => document.querySelectorAll('#screen-text table.results td').length === 7 &&
                                       document.querySelector('#screen-text table.results td').textContent !== '—' &&
                                       document.querySelectorAll('#screen-text ul.graphs li').length === 4);
      assert.match(await view.locator('table.results').textContent(), /Posição-?\d+,\d{5} m/);
      assert.match(await view.locator('ul.graphs li').first().textContent(), /^Gráfico Deslocamento em metros/);
      assert.deepEqual(await scrolls(), [false, false], 'the visualization');

      await page.reload();
      await page.waitForFunction(() => window.quirto?.host.frames > 0);
      assert.equal(await page.locator('#large-toggle').getAttribute('aria-pressed'), 'true', 'remembered');
      assert.equal(await shown(), true);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('the key panel before the program', () => {
  test('is laid out by the style sheet alone: shown on a phone, hidden on a desktop, before any script runs', async () => {
    for (const [profile, shown] of [[phone, true], [{ viewport: { width: 1280, height: 1000 } }, false]]) {
      const context = await browser.newContext(profile);
      try {
        // the program's script never arrives: what shows is the page's own layout
        await context.route('**/quirto.js', (route) => route.abort());
        const page = await context.newPage();
        await page.goto(server.url, { waitUntil: 'load' });
        assert.equal(await page.locator('#keys').isVisible(), shown, JSON.stringify(profile.viewport));
      } finally {
        await context.close();
      }
    }
  });
});

describe('keyboard and full screen', () => {
  test('Alt+B leads the focus to the buttons while the program runs; Space toggles "Som"; Shift+Tab returns', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      await page.locator('#screen').focus();
      await play(page, ['Enter'], async () => {});
      await settle(page);
      const said = () => page.evaluate(() => window.quirto.a11y.announcements.length);
      const before = await said();
      await page.keyboard.press('Alt+b');
      const focused = () => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
      for (let i = 0; i < 6 && (await focused()) !== 'sound'; ++i) await page.keyboard.press('Tab');
      assert.equal(await focused(), 'sound');
      const sound = page.locator('#sound');
      assert.equal(await sound.getAttribute('aria-pressed'), 'true');
      await page.keyboard.press('Space');
      assert.equal(await sound.getAttribute('aria-pressed'), 'false', 'Space acts on the button');
      await page.keyboard.press('Enter');
      assert.equal(await sound.getAttribute('aria-pressed'), 'true', 'Enter acts on the button');
      assert.equal(await said(), before, 'the program heard none of it');
      for (let i = 0; i < 6 && (await focused()) !== 'screen'; ++i) await page.keyboard.press('Shift+Tab');
      assert.equal(await focused(), 'screen');
      await page.keyboard.press('ArrowDown');
      await settle(page);
      assert.equal(await said(), before + 1, 'back in the program');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('full screen takes in the end message and "Recomeçar"; the key panel is dimmed after the end', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      await page.locator('#fullscreen').click();
      await page.waitForFunction(() => document.fullscreenElement !== null);
      await page.locator('#keys-toggle').click();
      await page.locator('#screen').focus();
      await play(page, ['Enter', 'Esc', 'Enter'], async () => {});
      await page.waitForFunction(() => window.quirto.host.ended_status !== null);
      const got = await page.evaluate(() => {
        const fs = document.fullscreenElement, restart = document.getElementById('restart');
        return {
          inside: fs.contains(restart) && fs.contains(document.getElementById('status')),
          restart: !restart.hidden && restart.getBoundingClientRect().height > 0,
          status: document.getElementById('status').textContent,
          keys_disabled: [...document.querySelectorAll('#keys button')].every((b) => b.disabled),
        };
      });
      assert.deepEqual(got, { inside: true, restart: true, status: 'O programa terminou.', keys_disabled: true });
      await page.locator('#restart').click();
      await page.waitForFunction(() => window.quirto.host.ended_status === null);
      assert.equal(await page.locator('#keys button:disabled').count(), 0, 'lit again after "Recomeçar"');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('"." in a numeric field: the program ignores it, the page shows the decimal comma for a while', async () => {
    const dir = mkdtempSync(join(shots, 'dot-'));
    replay(dir, ['Enter', 'Enter', 'shot:field']);
    const { page, errors } = await open_page(browser, server.url);
    try {
      await play(page, ['Enter', 'Enter'], async () => {});
      await settle(page);
      await page.keyboard.press('.');
      await settle(page);
      assert.equal(await page.locator('#comma-hint').textContent(), 'Use a vírgula: 2,5');
      assert.equal(await page.locator('#comma-hint').isVisible(), true);
      assert.deepEqual(differences(replay_shot(dir, 'field'), await canvas_pixels(page)), []);
      await page.waitForFunction(() => document.getElementById('comma-hint').textContent === '', null, { timeout: 8000 });
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('axe', () => {
  test('finds no violation, experimental rules included, in every state', async () => {
    const { page, errors } = await open_device_page(browser, server.url, { viewport: { width: 1280, height: 1000 } });
    try {
      const check = async (state, kind) => {
        // the about box blinks and a run in Auto mode steps: neither waits idle
        if (state === 'the about box') await first_said(page);
        else if (state.startsWith('a run') || state === 'after the end') await page.waitForTimeout(300);
        else await settle(page);
        await page.evaluate(() => window.quirto.a11y.refresh());
        if (kind) assert.ok((await page.locator('#screen-text h2').textContent()).startsWith(kind), state);
        const result = await new AxeBuilder({ page })
          .withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice', 'experimental'])
          .analyze();
        const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
        assert.deepEqual(found, [], state);
      };
      const dels = (n) => Array(n).fill('Del');
      // from the menu "Dados" through every kind of screen and back to it
      const states = [
        ['a dialog field', ['Enter'], 'Diálogo'], ['a field help', ['F1'], 'Ajuda do campo'],
        ['the dialog again', ['Enter'], 'Diálogo'], ['the exit question', ['Esc', 'Esc'], 'Encerrar o programa'],
        ['the start prompt', ['Esc', 'Right', 'Enter'], 'Visualização'], ['a run', ['Space'], 'Visualização'],
        ['the graphics help', ['F1'], 'Ajuda da visualização'],
        ['an error box', ['Esc', 'Esc', 'Left', 'Enter', ...dels(9), "'900'", 'Enter'], 'Erro'],
        ['the menu', ['Enter', ...dels(9), "'1'", 'Enter', 'Esc'], 'Menu'],
      ];
      await check('the about box', 'Sobre o programa');
      await play(page, ['Enter'], async () => {});
      for (const large of [false, true]) {
        if (large) {
          await page.locator('#large-toggle').click();
          await check('"Texto grande", a menu');
        }
        for (const [state, words, kind] of states) {
          await play(page, words, async () => {});
          await check(`${state}${large ? ', "Texto grande"' : ''}`, kind);
        }
      }
      // "Cores" and "Leitura" chosen, each with its message on screen, a run
      // in high contrast, and the lesson's menu open
      await page.locator('#large-toggle').click();
      await page.locator('#choices-menu').click();
      await check('the "Cores" menu open');
      await page.selectOption('#colours', 'contraste');
      await check('"Cores" chosen, its message shown');
      await page.selectOption('#reading', 'completa');
      await check('"Leitura" chosen, its message shown');
      await page.locator('#screen').focus();
      await play(page, ['Right', 'Enter', 'Space'], async () => {});
      await check('a run in high contrast', 'Visualização');
      await page.locator('#lesson-menu').click();
      await check('a run, the lesson\'s menu open', 'Visualização');
      await page.keyboard.press('Escape');
      await page.locator('#screen').focus();
      await play(page, ['Esc', 'Esc', 'Enter'], async () => {});
      await page.waitForFunction(() => window.quirto.host.ended_status !== null);
      await check('after the end');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
