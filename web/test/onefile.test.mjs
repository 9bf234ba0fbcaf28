// The one-file page (build/web/quirto.html) opened from disk with no
// network: it needs nothing but itself and plays the same keys as the served
// site, screen for screen as the replay tool draws them. And the site's own
// page opened from disk says in Portuguese why it cannot start.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, test } from 'node:test';

import {
  browser, canvas_pixels, differences, offline_context, one_file_page, open_in, play, replay, replay_shot, server,
  set_up_browser_tests, settle, site_dir, work as shots,
} from './support.mjs';

// A text dialog with a typed decimal comma, then a run in Manual mode, its
// period view and the graphics help.
const words = ['Enter', 'shot:menu', 'Enter', 'Bksp', 'Bksp', "'0,25'", 'Tab', 'shot:typed', 'Esc',
               'Right', 'Down', 'Enter', 'Space', 'Esc', 'Up', 'Enter', 'Enter', 'Enter', 'Enter', 'shot:manual',
               'F3', 'Enter', 'shot:period_view', 'F1', 'shot:graphics_help'];

set_up_browser_tests('onefile', { then: () => replay(shots, words) });

describe('the one-file page', () => {
  test('holds everything it loads and neither manifest nor service worker', () => {
    const html = readFileSync(one_file_page, 'utf8');
    for (const m of html.matchAll(/<(script|link)\b[^>]*>/gi)) {
      assert.doesNotMatch(m[0], /\ssrc\s*=/i, m[0]);
      const href = /\shref\s*=\s*"([^"]*)"/i.exec(m[0]);
      if (href) assert.match(href[1], /^data:/, m[0]);
    }
    assert.doesNotMatch(html, /rel="manifest"|serviceWorker/);
    assert.match(html, /wasmBinary/);
  });

  const sources = [
    { name: 'the served site', url: () => server.url, offline: false },
    { name: 'the one-file page from disk, with no network', url: () => pathToFileURL(one_file_page).href, offline: true },
  ];
  for (const s of sources) {
    test(`${s.name} plays the key script`, async () => {
      const url = s.url();
      const { context, blocked } = s.offline ? await offline_context(browser, url)
        : { context: await browser.newContext({ viewport: { width: 1280, height: 1000 }, deviceScaleFactor: 1 }), blocked: [] };
      try {
        const { page, errors } = await open_in(context, url);
        await play(page, words, async (name) => {
          await settle(page);
          assert.deepEqual(differences(replay_shot(shots, name), await canvas_pixels(page)), [], `shot ${name}`);
        });
        assert.deepEqual(errors, []);
        assert.deepEqual(blocked, [], 'requests beyond the page');
      } finally {
        await context.close();
      }
    });
  }
});

describe('the one-file page\'s link to the guide', () => {
  test('does not lead to a missing folder: it says where the guide is', async () => {
    const url = pathToFileURL(one_file_page).href;
    const { context } = await offline_context(browser, url);
    try {
      const { page, errors } = await open_in(context, url);
      const guide = page.getByRole('link', { name: 'Guia do professor' });
      assert.notEqual(await guide.getAttribute('href'), 'guia/index.html');
      await guide.click();
      await page.locator('#status').filter({ hasText: /\S/ }).waitFor({ timeout: 5000 });
      assert.match(await page.locator('#status').textContent(), /^O guia do professor não vem neste arquivo/);
      assert.equal(page.url(), url);
      assert.equal(context.pages().length, 1, 'a tab opened on a missing guide');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('the site page opened from disk', () => {
  test('says that it cannot start and what to open instead', async () => {
    const context = await browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(pathToFileURL(join(site_dir, 'index.html')).href);
      const status = page.locator('#status');
      await status.filter({ hasText: /\S/ }).waitFor({ timeout: 10000 });
      assert.match(await status.textContent(), /^Aberta do disco, .*quirto\.html/);
      assert.equal(await status.isVisible(), true);
    } finally {
      await context.close();
    }
  });
});
