// "Cores" and "Leitura" on the page, what the page shows of what it says,
// and the keyboard's focus: remembered choices, the graphs in a palette as
// the replay tool draws them, a lesson's cores=, the message by its
// control, the focus kept on a control and never left on the body, the
// text view after the end, and the size of every control.
// QUIRTO_SITE names the built page, QUIRTO_REPLAY the replay tool.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import AxeBuilder from '@axe-core/playwright';

import { canvas_pixels, differences, launch, open_page, play, replay, replay_shot, serve, settle } from './support.mjs';

let server, browser, shots;
before(async () => {
  server = await serve();
  browser = await launch();
  shots = mkdtempSync(join(tmpdir(), 'quirto-choices-'));
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (shots) rmSync(shots, { recursive: true, force: true });
});

const first_said = (page) => page.waitForFunction(() => window.quirto.a11y.announcements.length > 0);
const last_said = (page) => page.evaluate(() => window.quirto.a11y.announcements.at(-1)?.text ?? '');
const focused = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return a === document.body ? 'body' : a.id || a.textContent.trim();
});

// A choice of the "Cores" menu, opened first.
async function choose(page, id, value) {
  if (await page.locator('#choices').isHidden()) await page.locator('#choices-menu').click();
  await page.selectOption(id, value);
}

// Into Manual mode, the run started and two steps shown.
const manual_run = ['Enter', 'Right', 'Down', 'Enter', 'Space', 'Esc', 'Up', 'Enter', 'Enter', 'Enter', 'Enter'];

describe('"Cores" and "Leitura"', () => {
  test('a palette chosen draws the run as quirto-replay --cores does, and is remembered', async () => {
    const dir = mkdtempSync(join(shots, 'cores-'));
    replay(dir, ['--cores', 'vermelho-verde', ...manual_run, 'shot:run']);
    const { page, errors } = await open_page(browser, server.url);
    try {
      await first_said(page);
      await choose(page, '#colours', 'vermelho-verde');
      // the message beside the choice, on screen and in the live region
      const toast = page.locator('#toast');
      assert.match(await toast.textContent(), /^Cores: vermelho-verde: as energias também se distinguem pelo traço/);
      const [t, c] = [await toast.boundingBox(), await page.locator('#colours').boundingBox()];
      assert.ok(Math.abs(t.y + t.height - c.y) < 40 && Math.abs(t.x - c.x) < 400, JSON.stringify([t, c]));
      await page.waitForFunction(() => document.getElementById('lesson-status').textContent.startsWith('Cores'));
      // Escape closes the menu, its button keeps the focus
      await page.keyboard.press('Escape');
      assert.equal(await page.locator('#choices').isHidden(), true);
      assert.equal(await focused(page), 'choices-menu');
      await page.locator('#screen').focus();
      await play(page, [...manual_run, 'shot:run'], async (name) => {
        await settle(page);
        assert.deepEqual(differences(replay_shot(dir, name), await canvas_pixels(page)), [], name);
      });
      await page.reload();
      await first_said(page);
      assert.equal(await page.locator('#colours').inputValue(), 'vermelho-verde');
      assert.equal(await page.evaluate(() => window.quirto.program._web_palette()), 1);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('a lesson\'s cores= holds for its start, and the student\'s own choice stays remembered', async () => {
    const { page, errors } = await open_page(browser, `${server.url}#v=1&cores=contraste&cor=azul`);
    try {
      await first_said(page);
      await page.waitForFunction(() => document.getElementById('colours').value === 'contraste');
      assert.equal(await page.evaluate(() => localStorage.getItem('quirto-cores')), null);
      // the refused item's list, in a landmark like every control
      assert.equal(await page.locator('#lesson-report').isVisible(), true);
      const result = await new AxeBuilder({ page })
        .withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice', 'experimental']).analyze();
      assert.deepEqual(result.violations.map((v) => v.id), []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('"Leitura completa" says every value at a Manual step; "breve" the time and the position', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      await first_said(page);
      await page.locator('#screen').focus();
      await play(page, manual_run, async () => {});
      await settle(page);
      assert.equal(await last_said(page), 'Tempo 0,02000 segundos, Posição 0,49800 metros');
      await choose(page, '#reading', 'completa');
      await page.keyboard.press('Escape');
      await page.locator('#screen').focus();
      await play(page, ['Enter'], async () => {});
      await settle(page);
      assert.match(await last_said(page), /^Tempo 0,03000 segundos, Posição 0,49551 metros, Velocidade .* Energia Cinética [\d,]+ joules$/);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});

describe('focus and feedback', () => {
  test('the screen is an application with a focus ring; every control is 24 px high at least', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      await first_said(page);
      assert.equal(await page.locator('#screen').getAttribute('role'), 'application');
      const ring = await page.evaluate(() => {
        const c = document.getElementById('screen');
        c.focus({ focusVisible: true });
        const s = getComputedStyle(c);
        return [c.matches(':focus-visible'), s.outlineStyle, s.outlineWidth];
      });
      assert.deepEqual(ring, [true, 'solid', '3px']);
      await page.keyboard.press('Alt+b');
      const button = await page.evaluate(() => {
        const s = getComputedStyle(document.activeElement);
        return [document.activeElement.tagName, s.outlineStyle, s.outlineWidth];
      });
      assert.deepEqual(button, ['BUTTON', 'solid', '3px']);
      const small = await page.evaluate(() => Array.from(document.querySelectorAll('footer button, footer a, footer select'))
        .filter((e) => e.offsetParent !== null)
        .map((e) => [e.id || e.textContent.trim(), e.getBoundingClientRect().height])
        .filter(([, h]) => h < 24));
      assert.deepEqual(small, []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('"Dados" before any run shows its message by the lesson\'s button; the focus goes back to the screen', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      await first_said(page);
      await page.locator('#lesson-menu').click();
      await page.locator('#lesson-actions [data-lesson="data"]').click();
      const toast = page.locator('#toast');
      assert.equal(await toast.isVisible(), true);
      assert.match(await toast.textContent(), /^Ainda não houve visualização/);
      assert.equal(await focused(page), 'screen');
      // "Abrir aula": the file chooser, then the screen again
      await page.locator('#lesson-menu').click();
      const chooser = page.waitForEvent('filechooser');
      await page.locator('#lesson-actions [data-lesson="open"]').click();
      await chooser;
      assert.equal(await focused(page), 'screen');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('"Texto grande" keeps the focus on a control as the view is made again', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      await first_said(page);
      await page.locator('#large-toggle').click();
      await page.locator('#screen-text button.any-key').click();  // the about box's "Continuar"
      await settle(page);
      assert.notEqual(await focused(page), 'body');
      await page.locator('#screen-text ul.items button', { hasText: 'Opções' }).click();
      await settle(page);
      await page.evaluate(() => window.quirto.a11y.refresh());
      const now = await focused(page);
      assert.notEqual(now, 'body');
      assert.ok(await page.evaluate(() => document.getElementById('screen-text').contains(document.activeElement)), now);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('after the end the text says the program ended and offers "Recomeçar"', async () => {
    const { page, errors } = await open_page(browser, server.url);
    try {
      await first_said(page);
      await page.locator('#screen').focus();
      await play(page, ['Enter', 'Esc', 'Enter'], async () => {});
      await page.waitForFunction(() => window.quirto.host.ended_status !== null);
      await page.evaluate(() => window.quirto.a11y.refresh());
      const view = page.locator('#screen-text');
      assert.match(await view.textContent(), /O programa terminou\./);
      assert.doesNotMatch(await view.textContent(), /SIM|NÃO/);
      // the view is read, not shown: its button is pressed as a screen reader does
      await view.locator('button', { hasText: 'Recomeçar' }).evaluate((b) => b.click());
      await page.waitForFunction(() => window.quirto.host.ended_status === null);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
