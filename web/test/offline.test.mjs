// The installable site: its manifest, and the service worker that keeps the
// site after one online visit and takes a new build on the next online load.
// Runs on a copy of the built site, served by the project's own server, so
// that a second build can be made in place of the first.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, test } from 'node:test';

import {
  browser, canvas_pixels, decode_png, differences, open_in, play, replay, replay_shot, serve, set_up_browser_tests,
  settle, site_dir, work,
} from './support.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
let site, shots;
set_up_browser_tests('offline', {
  served: false,
  then: () => {
    site = join(work, 'site');
    cpSync(site_dir, site, { recursive: true });
    shots = mkdtempSync(join(work, 'shots-'));
    replay(shots, ['Enter', 'Right', 'shot:graphs_menu']);
  },
});

// The program runs: a key or two, and the canvas shows the replay's screen.
async function runs(page) {
  await play(page, ['Enter', 'Right'], async () => {});
  await settle(page);
  assert.deepEqual(differences(replay_shot(shots, 'graphs_menu'), await canvas_pixels(page)), []);
}

const cache_names = (page) => page.evaluate(() => caches.keys());

// The packing step of the build, run again on the copy as a build of
// another version would run it.
function rebuild(version) {
  execFileSync('python3', [join(repo, 'scripts/pack-web.py'), '--site', site, '--version', version,
                           '--sw-template', join(repo, 'web/sw.js.in'), '--onefile', join(work, 'quirto.html')]);
}

describe('the installable site', () => {
  test('has a manifest with the icons, in Portuguese, standalone, in either orientation', () => {
    const m = JSON.parse(readFileSync(join(site_dir, 'manifest.webmanifest'), 'utf8'));
    assert.equal(m.name, 'Quirto');
    assert.equal(m.lang, 'pt');
    assert.equal(m.display, 'standalone');
    assert.equal(m.orientation ?? 'any', 'any', 'a phone may hold it upright');
    assert.match(m.description, /oscilador massa-mola/);
    const icons = m.icons.map((i) => {
      const png = decode_png(readFileSync(join(site_dir, i.src)));
      return `${i.sizes} ${i.purpose} ${png.width}x${png.height}`;
    });
    assert.deepEqual(icons, ['192x192 any 192x192', '512x512 any 512x512', '512x512 maskable 512x512']);
  });

  test("names its cache after the project's version", () => {
    const project = /project\(quirto VERSION ([0-9.]+)/.exec(readFileSync(join(repo, 'CMakeLists.txt'), 'utf8'))[1];
    assert.match(readFileSync(join(site_dir, 'sw.js'), 'utf8'), new RegExp(`const VERSION = '${project.replaceAll('.', '\\.')}';`));
  });

  test('is installable as Chromium judges it', async () => {
    const server = await serve(site_dir);
    const context = await browser.newContext();
    try {
      const { page } = await open_in(context, server.url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.equal(manifest.url, `${server.url}manifest.webmanifest`);
      assert.deepEqual(manifest.errors, []);
      // a test browser's context is always a private one; nothing else may stand in the way
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
    } finally {
      await context.close();
      await server.close();
    }
  });

  test('loads and runs offline after one visit, and serves the next build on the next online load', async () => {
    const server = await serve(site);
    const context = await browser.newContext({ viewport: { width: 1280, height: 1000 }, deviceScaleFactor: 1 });
    try {
      const { page, errors } = await open_in(context, server.url);
      const version = /const VERSION = '([^']+)'/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1];
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
      assert.deepEqual(await cache_names(page), [`quirto-${version}`]);
      await runs(page);

      // No network: the worker answers from its cache, the server hears nothing.
      await context.setOffline(true);
      const heard = server.requests.length;
      await page.reload();
      await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
      await runs(page);
      assert.deepEqual(server.requests.slice(heard), [], 'requests that reached the server offline');

      // A new build, then one online load shows it; its worker replaces the
      // old cache with the new build, which is what the next offline load gets.
      writeFileSync(join(site, 'index.html'),
                    readFileSync(join(site, 'index.html'), 'utf8').replace('<title>', '<meta name="build" content="next">\n<title>'));
      rebuild(`${version}.1`);
      await context.setOffline(false);
      await page.reload();
      await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
      assert.equal(await page.locator('meta[name="build"]').count(), 1, 'the new build online');
      await page.waitForFunction((name) => caches.keys().then((k) => k.length === 1 && k[0] === name),
                                 `quirto-${version}.1`, { timeout: 10000 });
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
      assert.equal(await page.locator('meta[name="build"]').count(), 1, 'the new build offline');
      await runs(page);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await server.close();
    }
  });

  test('loads from its cache after a few seconds when the server takes the connection and never answers', async () => {
    const server = await serve(site);
    const port = Number(new URL(server.url).port);
    const context = await browser.newContext({ viewport: { width: 1280, height: 1000 }, deviceScaleFactor: 1 });
    const held = [];
    let mute = null, served = true;
    try {
      const { page } = await open_in(context, server.url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
      await server.close();
      served = false;
      // the same address, a server that accepts and says nothing
      mute = createServer((socket) => { held.push(socket); });
      await new Promise((ok) => mute.listen(port, '127.0.0.1', ok));
      const start = Date.now();
      await page.reload({ waitUntil: 'commit', timeout: 20000 });
      await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 20000 });
      const took = Date.now() - start;
      assert.ok(held.length > 0, 'the page asked the silent server first');
      assert.ok(took < 12000, `loaded after ${took} ms`);
      await runs(page);
    } finally {
      await context.close();
      // no new connection, then every held one ended (close waits for them)
      const closed = mute ? new Promise((ok) => mute.close(ok)) : null;
      for (const s of held) s.destroy();
      await closed;
      if (served) await server.close();
    }
  });
});
