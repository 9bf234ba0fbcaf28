// Figures of lesson links (not a test: it prints them). QUIRTO_SITE names
// the built site, QUIRTO_ONE_FILE the one-file page.
//   from opening a lesson link to its first screen on the canvas, median of
//   10 fresh browser contexts, against the same page without a lesson:
//   served, and the one-file page from disk with no network
import { pathToFileURL } from 'node:url';

import { launch, offline_context, one_file_page, open_in, serve } from './support.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const lesson = '#v=1&amplitude=0,3&fase=45&k=50&massa=2,5&atrito=0,5&passo=500&t0=1&velocidade=80&escala=0,025&modo=manual';

const browser = await launch();
const server = await serve();
try {
  const disk = pathToFileURL(one_file_page).href;
  for (const [what, base, offline] of [['served', server.url, false], ['quirto.html from disk', disk, true]]) {
    for (const [kind, url] of [['plain start', base], ['lesson link', base + lesson]]) {
      const times = [];
      for (let i = 0; i < 10; ++i) {
        const { context } = offline ? await offline_context(browser, base) : { context: await browser.newContext() };
        const { page } = await open_in(context, url);
        const [ms, present] = await page.evaluate(() => [window.quirto.host.first_frame_ms,
                                                         window.quirto.program._web_lesson_present()]);
        if (kind === 'lesson link' && present !== 1) throw new Error(`the lesson did not apply: ${url}`);
        times.push(ms);
        await context.close();
      }
      console.log(`first screen, ${what}, ${kind}: median ${median(times).toFixed(0)} ms ` +
                  `(${times.map((x) => x.toFixed(0)).join(' ')})`);
    }
  }
} finally {
  await browser.close();
  await server.close();
}
