// Figures of the web version in headless Chromium (not a test: it prints
// them). QUIRTO_SITE names the built page.
//   load: from navigation to the first frame on the canvas (target 1 s)
//   size: quirto.wasm and quirto.js, raw and gzip-compressed
//   speed: steps per second of a run at display speed 100 %, with the CPU
//     as it is and slowed 4x, in a phone's, a laptop's and a full screen's
//     viewport, and where a step's time goes; the time of a step at the
//     default speed, slowed
//   delays: the start-up jingle's tones, as long as the program asks
//   idle: the main thread's busy share while a menu waits for a key
// QUIRTO_BENCH_VERBOSE=1 lists every delay's error; QUIRTO_BENCH_SHOT=FILE
// keeps a screenshot of the run.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch, open_device_page, open_page, play, serve, settle, site_dir } from './support.mjs';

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
    await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
    loads.push(await page.evaluate(() => window.quirto.host.first_frame_ms));
    // the jingle: 500, 600, 700 Hz for 120 ms each, 800 Hz for 220 ms
    await page.waitForFunction(() => window.quirto.host.tone_log.length >= 5, null, { timeout: 10000 });
    const log = await page.evaluate(() => window.quirto.host.tone_log);
    jingles.push(log.slice(1, 5).map((t, k) => t[0] - log[k][0]));
    await context.close();
  }
  console.log(`load to first frame: median ${median(loads).toFixed(0)} ms, max ${Math.max(...loads).toFixed(0)} ms over ${loads.length} loads (target 1000 ms)`);
  const errs = jingles.flatMap((j) => j.map((d, k) => d - [120, 120, 120, 220][k]));
  if (process.env.QUIRTO_BENCH_VERBOSE) console.log(errs.map((e) => e.toFixed(2)).join(" "));
  console.log(`delays of 120/220 ms: error median ${median(errs).toFixed(2)} ms, worst ${Math.max(...errs.map(Math.abs)).toFixed(2)} ms over ${errs.length} delays`);

  // The main thread's busy share while the menu waits for a key.
  {
    const { page } = await open_page(browser, server.url);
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
    await page.close();
  }

  // Runs in Auto mode, the CPU as it is and slowed (DevTools' CPU
  // throttling, as on a slow laptop or phone): steps per second at speed
  // 100 % (no pause but the results' 1 ms), and the time of a step at the
  // default speed (150 ms pause + 1 ms). A step is the time from one
  // instant to the next; the sweep's end shows its last instant twice, with
  // only the results' pause in between, and that pair is left out.
  // A slowed run swings by 4 % from one 10 s run to the next: 30 s each;
  // an unslowed one varies far less.
  const seconds_full = Number(process.env.QUIRTO_BENCH_FULL_S ?? 10);
  const seconds_slow = Number(process.env.QUIRTO_BENCH_SLOW_S ?? 30);
  const seconds_default = Number(process.env.QUIRTO_BENCH_DEFAULT_S ?? 32);
  const run = async (rate, speed_keys, seconds, viewport = { width: 1280, height: 1000 }) => {
    const { page } = await open_device_page(browser, server.url, { viewport, deviceScaleFactor: 1 });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.keyboard.press('Enter');
    await settle(page);
    await play(page, ['Right', ...speed_keys, 'Enter'], async () => {});
    await settle(page);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(500);
    const stamp = () =>
      page.evaluate(() => {
        const q = window.quirto.host;
        return [performance.now(), q.frames, q.instant_times(), q.instants(), q.time_spent ? q.time_spent() : null];
      });
    const a = await stamp();
    await page.waitForTimeout(seconds * 1000);
    const b = await stamp();
    const times = b[2].filter((t) => t > a[0]);
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    const steps = gaps.filter((g) => g > median(gaps) / 2);
    const span = (b[0] - a[0]) / 1000;
    const count = b[3] - a[3];
    // where a step's time went, in microseconds
    // (a build from before these figures has none to give)
    const per_step = b[4] ? { step: (span * 1e6) / count } : null;
    if (per_step) for (const k of Object.keys(b[4])) per_step[k] = ((b[4][k] - a[4][k]) * 1000) / count;
    const figures = {
      // the count, not the times: the page keeps the last 16384 of these
      steps_per_s: count / span,
      frames_per_s: (b[1] - a[1]) / span,
      ms_per_step: steps.reduce((x, y) => x + y, 0) / steps.length,
      seconds: span,
      per_step,
    };
    if (process.env.QUIRTO_BENCH_SHOT && rate === 1 && speed_keys.length) await page.screenshot({ path: process.env.QUIRTO_BENCH_SHOT });
    await page.close();
    return figures;
  };
  const full_speed = ['Down', 'Enter', 'Tab', 'Bksp', 'Bksp', 'Bksp', "'100'", 'Enter', 'Esc', 'Up'];
  // A phone, a laptop's window and a full screen; the slowed and unslowed
  // runs take turns, so that a change in the machine's load falls on both.
  const viewports = [[412, 915], [1280, 1000], [1920, 1080]];
  const sizes = {};
  for (const [i, [width, height]] of viewports.entries()) {
    const order = i % 2 ? [4, 1] : [1, 4];
    const got = {};
    for (const rate of order)
      got[rate] = await run(rate, full_speed, rate === 1 ? seconds_full : seconds_slow, { width, height });
    const name = `${width}x${height}`;
    sizes[name] = { full: got[1], slow: got[4] };
    console.log(`${name}, run at 100 %: ${got[1].steps_per_s.toFixed(0)} steps/s, ${got[1].frames_per_s.toFixed(0)} frames/s; ` +
      `CPU slowed 4x: ${got[4].steps_per_s.toFixed(0)} steps/s, ${got[4].frames_per_s.toFixed(0)} frames/s ` +
      `(${((100 * got[4].steps_per_s) / got[1].steps_per_s).toFixed(1)} % of unslowed; target 95 %), ` +
      `over ${seconds_full} and ${seconds_slow} s`);
  }
  // The parts of a step, slowed and not, in the laptop's window.
  const us = (x) => `${x.toFixed(1)} us`;
  for (const [label, f] of [['unslowed', sizes['1280x1000'].full], ['slowed 4x', sizes['1280x1000'].slow]]) {
    const p = f.per_step;
    if (!p) continue;
    console.log(`a step at 100 %, 1280x1000, ${label}: ${us(p.step)} = the program's work ${us(p.between_pauses)}` +
      ` (of which held up by the browser or the CPU and made up later ${us(p.held_up)})` +
      ` + the pause ${us(p.in_pauses)} (of which the browser's turns ${us(p.browser_in_pauses)}:` +
      ` converting changes ${us(p.converting)}, putting them on the canvas ${us(p.putting)},` +
      ` the browser's own frame work and events ${us(p.browser_in_pauses - p.converting - p.putting)})`);
  }
  const full = sizes['1280x1000'].full, slow = sizes['1280x1000'].slow;
  const slow_default = await run(4, [], seconds_default);
  console.log(`run at the default speed, CPU slowed 4x: ${slow_default.ms_per_step.toFixed(2)} ms per step (${((100 * (slow_default.ms_per_step - 151)) / 151).toFixed(2)} % off 151 ms; target 1 %) over ${slow_default.seconds.toFixed(1)} s`);
  if (process.env.QUIRTO_BENCH_JSON) {
    const { writeFileSync } = await import('node:fs');
    writeFileSync(process.env.QUIRTO_BENCH_JSON, JSON.stringify({ full, slow, slow_default, sizes }));
  }
} finally {
  await browser.close();
  await server.close();
}
