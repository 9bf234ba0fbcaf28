// The laboratory in the page: "Laboratório" opens and closes it over the
// screen shown, "Medição" reads a measured file into it and "Usar estes
// valores" puts the fit into "Alterar Valores", each screen against the
// replay tool's shot of the same keys; a refused file is said beside the
// screen and changes nothing; "Dados" holds the measurement.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import {
  browser, canvas_pixels_scaled, differences, open_page, play, replay_shot, replay_tool, server,
  set_up_browser_tests, settle, work,
} from './support.mjs';

set_up_browser_tests('lab');

const fixture = fileURLToPath(new URL('../../tests/data/lab/vernier.txt', import.meta.url));

function replay_words(words, measurement) {
  const dir = mkdtempSync(join(work, 'replay-'));
  const extra = measurement ? ['--measurement', measurement] : [];
  execFileSync(replay_tool, ['--out', dir, ...extra, ...words], { encoding: 'utf8' });
  return dir;
}

// but_scale: leaves out the label of the time graph's scale. With no
// measurement it is the amplitude's 1.05 times, 0.525 for the default
// values: a tie that the window's and the page's long double round apart
// ("±0,52 m" and "±0,53 m").
async function expect_shot(page, dir, name, but_scale = false) {
  await settle(page);
  const expected = replay_shot(dir, name), got = await canvas_pixels_scaled(page);
  if (but_scale) {
    for (let y = 40; y < 60; ++y) {
      const at = y * got.width * 3;
      expected.data.copy(got.data, at, at, at + 120 * 3);
    }
  }
  assert.deepEqual(differences(expected, got), [], `shot ${name}`);
}

async function open_measurement(page, name, buffer) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Aula', exact: true }).click();
  await page.getByRole('group', { name: 'Ações da aula' }).getByRole('button', { name: 'Medição' }).click();
  await (await chooser).setFiles({ name, mimeType: 'text/plain', buffer });
}

describe('the laboratory in the page', () => {
  test('"Laboratório" opens it over the menu and closes it back to the same screen', async () => {
    const dir = replay_words(['Esc', 'shot:menu', 'Lab', 'shot:lab', 'Lab', 'shot:back']);
    const { page, errors } = await open_page(browser, server.url);
    try {
      await page.locator('#screen').focus();
      await play(page, ['Esc']);
      await expect_shot(page, dir, 'menu');
      const laboratory = async () => {
        await page.getByRole('button', { name: 'Aula', exact: true }).click();
        await page.getByRole('group', { name: 'Ações da aula' }).getByRole('button', { name: 'Laboratório', exact: true }).click();
      };
      await laboratory();
      await expect_shot(page, dir, 'lab', true);
      await laboratory();
      await expect_shot(page, dir, 'back');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('"Medição" fits a file into it, and "Usar estes valores" changes "Alterar Valores"', async () => {
    const words = ['Esc', 'Lab', 'shot:lab', "'u'", 'shot:used', 'Esc', 'shot:menu', 'Enter', 'Enter', 'shot:values'];
    const dir = replay_words(words, fixture);
    const before = replay_words(['Esc', 'Enter', 'Enter', 'shot:values']);
    const { page, errors } = await open_page(browser, server.url);
    try {
      await page.locator('#screen').focus();
      await play(page, ['Esc']);
      await settle(page);
      await open_measurement(page, 'vernier.txt', readFileSync(fixture));
      await expect_shot(page, dir, 'lab');
      assert.equal(await page.locator('#measure-status').textContent(), '');
      // "Dados" carries the measurement and its fit
      const data = await page.evaluate(async () => window.quirto.lesson.csv()?.text());
      assert.match(data, /^\uFEFF?Medição;vernier\.txt/);
      assert.match(data, /\r\nPeríodo \(s\);/);
      await page.locator('#screen').focus();
      await play(page, words.slice(3), async (name) => expect_shot(page, dir, name));
      // the values really are others than before the laboratory's
      assert.notDeepEqual(differences(replay_shot(before, 'values'), await canvas_pixels_scaled(page)), []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('a refused file, picked or dropped, is said beside the screen and changes nothing', async () => {
    const dir = replay_words(['Esc', 'shot:menu']);
    const { page, errors } = await open_page(browser, server.url);
    try {
      await page.locator('#screen').focus();
      await play(page, ['Esc']);
      await settle(page);
      const bad = Buffer.from('Tempo (s);Posição (m)\n0;1\n0,1;abc\n');
      const say = page.locator('#measure-status');
      await open_measurement(page, 'ruim.csv', bad);
      await page.waitForFunction(() => document.getElementById('measure-status').textContent !== '');
      assert.match(await say.textContent(), /^A medição "ruim\.csv" não foi aberta: Linha 3, coluna 2: "abc" não é um número/);
      assert.equal(await say.isVisible(), true);
      await expect_shot(page, dir, 'menu');
      // dropped on the page: no lesson, so read as a measurement
      await page.evaluate(async () => {
        const t = new DataTransfer();
        t.items.add(new File(['0\t1\n'], 'pouco.txt', { type: 'text/plain' }));
        window.dispatchEvent(new DragEvent('drop', { dataTransfer: t, cancelable: true }));
      });
      await page.waitForFunction(() => /pouco\.txt/.test(document.getElementById('measure-status').textContent));
      await expect_shot(page, dir, 'menu');
      assert.equal(await page.evaluate(() => window.quirto.program._web_lesson_present()), 0);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
