// Figures of the one-file page and the offline site (not a test: it prints
// them). QUIRTO_SITE names the built site, QUIRTO_ONE_FILE the one-file page.
//   size: the one-file page, raw and gzip-compressed
//   load: from navigation to the first frame on the canvas, median of 10,
//         from disk (no network) and from the service worker's cache
//         (network cut after one online visit), and served online
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launch, offline_context, one_file_page, open_in, serve } from './support.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
const first_frame = (page) => page.evaluate(() => window.quirto.host.first_frame_ms);
const report = (what, xs) =>
  console.log(`load ${what}: median ${median(xs).toFixed(0)} ms (${xs.map((x) => x.toFixed(0)).join(' ')})`);

const html = readFileSync(one_file_page);
console.log(`size quirto.html: ${kib(html.length)} (${html.length} bytes), gzip -9 ${kib(gzipSync(html, { level: 9 }).length)}`);

const browser = await launch();
const server = await serve();
try {
  const url = pathToFileURL(one_file_page).href;
  const disk = [];
  for (let i = 0; i < 10; ++i) {
    const { context } = await offline_context(browser, url);
    const { page } = await open_in(context, url);
    disk.push(await first_frame(page));
    await context.close();
  }
  report('from disk (quirto.html, no network)', disk);

  const online = [], cached = [];
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const { page } = await open_in(context, server.url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  const again = async (into) => {
    await page.reload();
    await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
    into.push(await first_frame(page));
  };
  for (let i = 0; i < 10; ++i) await again(online);
  await context.setOffline(true);
  for (let i = 0; i < 10; ++i) await again(cached);
  report('served, online (through the service worker)', online);
  report("from the service worker's cache (offline)", cached);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
