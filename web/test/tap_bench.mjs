// From a tap on an on-screen key to the changed canvas, on a phone profile:
// the page time of the key's pointerdown, of the frame's putImageData, and
// of the next frame the browser draws after it. Prints the medians.
// QUIRTO_SITE names the built page.
import { devices } from 'playwright-core';

import { key_button, launch, open_device_page, serve, settle } from './support.mjs';

const rounds = Number(process.env.QUIRTO_TAP_ROUNDS ?? 20);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const server = await serve();
const browser = await launch();
try {
  const { defaultBrowserType, ...phone } = devices['Pixel 7'];
  const { page } = await open_device_page(browser, server.url, phone);
  await key_button(page, 'Enter').tap();  // leave the about box
  await settle(page);
  await page.evaluate(() => {
    const t = (window.tap_times = { down: 0, put: 0, shown: 0 });
    const start = () => { t.down = performance.now(); t.put = 0; t.shown = 0; };
    window.addEventListener('pointerdown', start, true);
    window.addEventListener('keydown', start, true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      if (t.down && !t.put) {
        t.put = performance.now();
        requestAnimationFrame(() => { t.shown = performance.now(); });
      }
    };
  });
  // the same for a physical key, for comparison
  for (const [what, press] of [
    ['tap', (word) => key_button(page, word).tap()],
    ['physical key', (word) => page.keyboard.press(word === 'Left' ? 'ArrowLeft' : 'ArrowRight')],
  ]) {
    const to_put = [], to_shown = [];
    for (let i = 0; i < rounds; ++i) {
      await press(i % 2 ? 'Left' : 'Right');  // the next menu: the screen changes
      await page.waitForFunction(() => window.tap_times.shown > 0);
      await settle(page);
      const t = await page.evaluate(() => ({ ...window.tap_times }));
      to_put.push(t.put - t.down);
      to_shown.push(t.shown - t.down);
    }
    console.log(`${what} to canvas updated: median ${median(to_put).toFixed(1)} ms (${rounds} presses, min ${Math.min(...to_put).toFixed(1)}, max ${Math.max(...to_put).toFixed(1)})`);
    console.log(`${what} to the next frame drawn after it: median ${median(to_shown).toFixed(1)} ms`);
  }
  await page.close();
} finally {
  await browser.close();
  await server.close();
}
