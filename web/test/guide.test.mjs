// The teachers' guide in the site (guia/): the page links to it, the service
// worker keeps every file of it, each of its pages has no broken link or
// picture, and axe finds no violation on them, on the screen and in print.
// QUIRTO_SITE names the built site.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import AxeBuilder from '@axe-core/playwright';

import { launch, open_page, serve, site_dir } from './support.mjs';

const guide_dir = join(site_dir, 'guia');
const pages = existsSync(guide_dir) ? readdirSync(guide_dir).filter((n) => n.endsWith('.html')).sort() : [];

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

describe('the teachers\' guide', { skip: pages.length ? false : 'the site has no guide (python3-markdown is missing)' }, () => {
  test('the page links to it, and the service worker keeps all of it', async () => {
    const { page } = await open_page(browser, server.url);
    try {
      const link = page.getByRole('link', { name: 'Guia do professor' });
      assert.equal(await link.count(), 1);
      const href = new URL(await link.getAttribute('href'), server.url).href;
      assert.equal((await page.request.get(href)).status(), 200);
    } finally {
      await page.close();
    }
    const sw = readFileSync(join(site_dir, 'sw.js'), 'utf8');
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(sw)[1]);
    const walk = (dir, rel) => readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
      e.isDirectory() ? walk(join(dir, e.name), `${rel}${e.name}/`) : [`${rel}${e.name}`]);
    const missing = walk(guide_dir, 'guia/').filter((f) => !files.includes(f));
    assert.deepEqual(missing, []);
  });

  for (const name of pages) {
    test(`${name}: every link and picture answers, and axe finds no violation`, async () => {
      const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      try {
        await page.goto(new URL(`guia/${name}`, server.url).href);
        const refs = await page.evaluate(() => [
          ...[...document.querySelectorAll('a[href]')].map((a) => a.href),
          ...[...document.querySelectorAll('img')].map((i) => i.src),
          ...[...document.querySelectorAll('link[rel=stylesheet]')].map((l) => l.href),
        ]);
        const broken = [];
        for (const ref of new Set(refs)) {
          const url = new URL(ref);
          if (url.origin !== new URL(server.url).origin) continue;
          url.hash = '';
          const status = (await page.request.get(url.href)).status();
          if (status !== 200) broken.push(`${ref} (${status})`);
        }
        assert.deepEqual(broken, []);
        // an address's #id names an element of its page
        const ids = await page.evaluate(() => [...document.querySelectorAll('a[href*="#"]')]
          .map((a) => new URL(a.href))
          .filter((u) => u.pathname === location.pathname && u.hash)
          .filter((u) => !document.getElementById(decodeURIComponent(u.hash.slice(1))))
          .map((u) => u.hash));
        assert.deepEqual(ids, []);
        const unloaded = await page.evaluate(() => [...document.images].filter((i) => !i.naturalWidth).map((i) => i.src));
        assert.deepEqual(unloaded, []);
        for (const media of ['screen', 'print']) {
          await page.emulateMedia({ media });
          const result = await new AxeBuilder({ page }).withTags(['wcag2a', 'wcag2aa', 'wcag21aa', 'best-practice']).analyze();
          const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
          assert.deepEqual(found, [], media);
        }
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});
