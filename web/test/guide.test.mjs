// The teachers' guide in the site (guia/): the page links to it, the service
// worker keeps every file of it, each of its pages has no broken link or
// picture, and axe finds no violation on them, on the screen and in print.
// QUIRTO_SITE names the built site.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, test } from 'node:test';

import AxeBuilder from '@axe-core/playwright';

import { controls_of, page_picture, page_pictures } from '../../docs/guia/pagina.mjs';
import {
  browser, canvas_pixels, differences, open_page, play, replay, replay_shot, server, set_up_browser_tests, settle,
  site_dir, work as shots,
} from './support.mjs';

const guide_dir = join(site_dir, 'guia');
const pages = existsSync(guide_dir) ? readdirSync(guide_dir).filter((n) => n.endsWith('.html')).sort() : [];

set_up_browser_tests('guide');

// The guide's lessons: each file's pairs, and the keys a student presses in
// it (docs/guia/aulas/aulas.txt; WORD*N is N words).
const lessons_dir = fileURLToPath(new URL('../../docs/guia/aulas/', import.meta.url));
const pairs_of = (text) => text.split(/\r?\n/).map((l) => l.replace(/#.*/, '').trim()).filter(Boolean).join('&');
const lesson_files = Object.fromEntries(readdirSync(lessons_dir).filter((n) => n.endsWith('.quirto'))
  .map((n) => [pairs_of(readFileSync(join(lessons_dir, n), 'utf8')), join(lessons_dir, n)]));
const student_steps = Object.fromEntries(readFileSync(join(lessons_dir, 'aulas.txt'), 'utf8').split('\n')
  .filter((l) => l.trim() && !l.startsWith('#')).map((l) => {
    const [name, ...words] = l.trim().split(/\s+/);
    return [name, words.flatMap((w) => {
      const m = /^(.+)\*(\d+)$/.exec(w);
      return m ? Array(Number(m[2])).fill(m[1]) : [w];
    })];
  }));
// the page opens a lesson from its address (and lists refused items)
const page_has_lessons = existsSync(join(site_dir, 'index.html')) &&
  readFileSync(join(site_dir, 'index.html'), 'utf8').includes('id="lesson-report"');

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

  test('every lesson link opens without a refused item and reaches the screen its plan describes',
       { skip: page_has_lessons ? false : 'the page opens no lesson from its address' }, async () => {
    const links = new Set();
    for (const name of pages) {
      for (const m of readFileSync(join(guide_dir, name), 'utf8').matchAll(/href="\.\.\/index\.html#(v=1[^"]*)"/g)) {
        links.add(m[1].replaceAll('&amp;', '&'));
      }
    }
    assert.ok(links.size > 0);
    const faults = [];
    for (const hash of links) {
      const file = lesson_files[decodeURIComponent(hash)];
      assert.ok(file, `no lesson file holds ${hash}`);
      const name = file.replace(/^.*\//, '').replace(/\.quirto$/, '');
      // a run that goes by itself is compared where it waits for its first key
      let steps = student_steps[name];
      if (steps.some((w) => w.startsWith('wait:'))) steps = ['Right', 'Enter'];
      const words = ['Esc', ...steps.filter((w) => !w.startsWith('shot:'))];
      replay(shots, ['--lesson', file, ...words, `shot:${name}`]);
      const { page, errors } = await open_page(browser, new URL(`#${hash}`, server.url).href);
      try {
        if (!(await page.locator('#lesson-report').isHidden())) {
          faults.push(`${hash}: ${await page.locator('#lesson-report').innerText()}`);
          continue;
        }
        await play(page, words, async () => {});
        await settle(page);
        const diffs = differences(replay_shot(shots, name), await canvas_pixels(page));
        if (diffs.length) faults.push(`${hash}: ${diffs.length} pixels differ from the replay's, first ${diffs[0]}`);
        faults.push(...errors.map((e) => `${hash}: ${e}`));
      } finally {
        await page.close();
      }
    }
    assert.deepEqual(faults, []);
  });

  // compared by the controls each picture shows, which no font installed
  // on the machine can change
  test('the pictures of the page\'s controls show the controls of this page now', async () => {
    const stale = [];
    for (const name of Object.keys(page_pictures)) {
      const kept = readFileSync(fileURLToPath(new URL(`../../docs/guia/imagens/${name}.png`, import.meta.url)));
      const now = await page_picture(browser, server.url, name);
      assert.match(now.controls, /Abrir aula/);
      if (controls_of(kept) !== now.controls) stale.push(`${name}.png (make site docs):\n${now.controls}`);
    }
    assert.deepEqual(stale, []);
  });
});
