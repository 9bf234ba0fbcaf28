// Figures of the web version in headless Chromium (not a test: it prints
// them). QUIRTO_SITE names the built page.
//   load: from navigation to the first frame on the canvas (target 1 s)
//   size: quirto.wasm and quirto.js, raw and gzip-compressed
//   speed: steps per second of a run at display speed 100 % (target 500)
//   delays: the start-up jingle's tones, as long as the program asks
//   idle: the main thread's busy share while a menu waits for a key
// QUIRTO_BENCH_VERBOSE=1 lists every delay's error; QUIRTO_BENCH_SHOT=FILE
// keeps a screenshot of the run.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch, open_page, play, serve, settle, site_dir } from './support.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;

for (const f of ['quirto.wasm', 'quirto.js']) {
  const data = readFileSync(join(site_dir, f));
  console.log(`size ${f}: ${kib(data.length)}, gzip -9 ${kib(gzipSync(data, { level: 9 }).length)}`);
}

const server = await serve();
const browser = await launch();
try {
  const loads = [];
  const jingles = [];
  for (let i = 0; i < 7; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.Module?.quirto?.frames > 0, null, { timeout: 10000 });
    loads.push(await page.evaluate(() => window.Module.quirto.first_frame_ms));
    // the jingle: 500, 600, 700 Hz for 120 ms each, 800 Hz for 220 ms
    await page.waitForFunction(() => window.Module.quirto.tone_log.length >= 5, null, { timeout: 10000 });
    const log = await page.evaluate(() => window.Module.quirto.tone_log);
    jingles.push(log.slice(1, 5).map((t, k) => t[0] - log[k][0]));
    await context.close();
  }
  console.log(`load to first frame: median ${median(loads).toFixed(0)} ms, max ${Math.max(...loads).toFixed(0)} ms over ${loads.length} loads (target 1000 ms)`);
  const errs = jingles.flatMap((j) => j.map((d, k) => d - [120, 120, 120, 220][k]));
  if (process.env.QUIRTO_BENCH_VERBOSE) console.log(errs.map((e) => e.toFixed(2)).join(" "));
  console.log(`delays of 120/220 ms: error median ${median(errs).toFixed(2)} ms, worst ${Math.max(...errs.map(Math.abs)).toFixed(2)} ms over ${errs.length} delays`);

  // A run in Auto mode at speed 100 % (no pause but the results' 1 ms).
  const { page } = await open_page(browser, server.url);
  // first the main thread's busy share while the menu waits for a key
  await page.keyboard.press('Enter');
  await settle(page);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => {
    const m = (await cdp.send('Performance.getMetrics')).metrics;
    return [m.find((x) => x.name === 'Timestamp').value, m.find((x) => x.name === 'TaskDuration').value];
  };
  const [t0, d0] = await busy();
  await page.waitForTimeout(5000);
  const [t1, d1] = await busy();
  console.log(`waiting for a key: main thread busy ${((100 * (d1 - d0)) / (t1 - t0)).toFixed(2)} % over ${(t1 - t0).toFixed(1)} s`);
  await play(page, ['Right', 'Down', 'Enter', 'Tab', 'Bksp', 'Bksp', 'Bksp', "'100'", 'Enter', 'Esc', 'Up', 'Enter'], async () => {});
  await settle(page);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(500);
  const a = await page.evaluate(() => [performance.now(), window.Module.quirto.instants(), window.Module.quirto.frames]);
  await page.waitForTimeout(5000);
  const b = await page.evaluate(() => [performance.now(), window.Module.quirto.instants(), window.Module.quirto.frames]);
  const seconds = (b[0] - a[0]) / 1000;
  console.log(`run at 100 %: ${((b[1] - a[1]) / seconds).toFixed(0)} steps/s, ${((b[2] - a[2]) / seconds).toFixed(0)} frames/s shown (target 500 steps/s)`);
  if (process.env.QUIRTO_BENCH_SHOT) await page.screenshot({ path: process.env.QUIRTO_BENCH_SHOT });
} finally {
  await browser.close();
  await server.close();
}
