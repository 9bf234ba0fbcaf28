// From a key to what the page says for it: the page time of the keydown
// and of the text put in the live region, for menu moves, field edits and
// Manual steps. Prints the medians. QUIRTO_SITE names the built page.
import { launch, open_page, play, serve, settle } from './support.mjs';

const rounds = Number(process.env.QUIRTO_ANNOUNCE_ROUNDS ?? 20);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const server = await serve();
const browser = await launch();
try {
  const { page } = await open_page(browser, server.url);
  await page.waitForFunction(() => window.quirto.a11y.announcements.length > 0);
  // one key, then the time since it of the announcement it led to
  const timed = async (key) => {
    const n = await page.evaluate(() => window.quirto.a11y.announcements.length);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.quirto.a11y.announcements.length > n, n);
    await settle(page);
    return page.evaluate((n) => window.quirto.a11y.announcements[n].after_key_ms, n);
  };
  const all = [];
  const report = (what, xs, kept = true) => {
    if (kept) all.push(...xs);
    console.log(`${what}: median ${median(xs).toFixed(1)} ms (${xs.length} keys, min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)})`);
  };
  await play(page, ['Enter'], async () => {});
  await settle(page);
  const menu = [];
  for (let i = 0; i < rounds; ++i) menu.push(await timed(i % 2 ? 'ArrowUp' : 'ArrowDown'));
  report('menu item', menu);
  await play(page, ['Enter'], async () => {});
  await settle(page);
  const field = [];
  for (let i = 0; i < rounds; ++i) field.push(await timed(i % 2 ? 'Shift+Tab' : 'Tab'));
  report('dialog field', field);
  await play(page, ['Esc', 'Right', 'Down', 'Enter', 'Space', 'Esc', 'Up', 'Enter', 'Enter'], async () => {});
  await settle(page);
  const step = [];
  for (let i = 0; i < rounds; ++i) step.push(await timed('Enter'));
  report('Manual step', step);
  report('all', all, false);
  await page.close();
} finally {
  await browser.close();
  await server.close();
}
