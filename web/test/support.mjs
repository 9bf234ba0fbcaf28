// Shared pieces of the browser tests and the browser benchmark: the set-up
// of a test file, a static server for the built page, Debian's Chromium
// through Playwright, the replay words played as real key presses, PNG
// reading and the replay tool.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

// By default the builds of `make web` and `make build`.
const repo = fileURLToPath(new URL('../..', import.meta.url));
export const site_dir = resolve(process.env.QUIRTO_SITE ?? join(repo, 'build/web/site'));
export const replay_tool = resolve(process.env.QUIRTO_REPLAY ?? join(repo, 'build/release/quirto-replay'));

// Debian's Chromium from PATH; Playwright never downloads a browser here.
export function find_chromium() {
  if (process.env.QUIRTO_CHROMIUM) return process.env.QUIRTO_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (dir && existsSync(p)) return p;
    }
  }
  throw new Error('chromium not found on PATH (scripts/install-web-deps.sh installs it)');
}

export async function launch() {
  return chromium.launch({
    executablePath: find_chromium(),
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-gpu'],
  });
}

// A page 1280 px wide, so the 4:3 canvas is 1280 x 960.
export async function open_page(browser, url) {
  return open_device_page(browser, url, { viewport: { width: 1280, height: 1000 }, deviceScaleFactor: 1 });
}

const key_names = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', 'S-Tab': 'Shift+Tab', Bksp: 'Backspace', Space: 'Space',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End',
  PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
};
for (let i = 1; i <= 10; ++i) key_names[`F${i}`] = `F${i}`;

// Waits until the program waits for a key with nothing typed ahead and the
// canvas shows what it drew.
export async function settle(page) {
  await page.waitForFunction(() => window.quirto.host.idle(), null, { timeout: 10000 });
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
}

// Plays replay words as key presses; calls on_shot(name) at each shot word.
export async function play(page, words, on_shot) {
  for (const w of words) {
    if (w.startsWith('shot:')) await on_shot(w.slice(5));
    else if (w.startsWith('wait:')) await page.waitForTimeout(Number(w.slice(5)));
    else if (w.length >= 3 && w.startsWith("'") && w.endsWith("'")) await page.keyboard.type(w.slice(1, -1));
    else if (key_names[w]) await page.keyboard.press(key_names[w]);
    else throw new Error(`unknown word ${w}`);
  }
}

// The canvas as the page shows it, read back at the centre of each pixel of
// the 640x480 frame: an RGB image of the frame's size.
export async function canvas_pixels(page) {
  const canvas = page.locator('#screen');
  const size = await canvas.evaluate((c) => ({ w: c.width, h: c.height }));
  const box = await canvas.boundingBox();
  const png = decode_png(await page.screenshot());
  const out = Buffer.alloc(size.w * size.h * 3);
  for (let y = 0; y < size.h; ++y) {
    const sy = Math.floor(box.y + ((y + 0.5) * box.height) / size.h);
    for (let x = 0; x < size.w; ++x) {
      const sx = Math.floor(box.x + ((x + 0.5) * box.width) / size.w);
      png.data.copy(out, (y * size.w + x) * 3, (sy * png.width + sx) * 3, (sy * png.width + sx) * 3 + 3);
    }
  }
  return { width: size.w, height: size.h, data: out, shown_width: box.width, shown_height: box.height };
}

// A PNG that is not interlaced, to RGB: 8-bit RGB or RGBA (what Chromium
// writes for screenshots) or colour indexes with a palette (what the
// program writes for its shots, 4 bits a pixel).
export function decode_png(buf) {
  let pos = 8, width = 0, height = 0, type = 0, depth = 8, palette = null;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); depth = body[8]; type = body[9];
      const rgb = (type === 2 || type === 6) && depth === 8, indexed = type === 3 && [1, 2, 4, 8].includes(depth);
      if (!(rgb || indexed) || body[12] !== 0) throw new Error('unsupported PNG');
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'IDAT') idat.push(body);
    else if (kind === 'IEND') break;
    pos += 12 + len;
  }
  if (type === 3 && !palette) throw new Error('PNG without its palette');
  const bpp = type === 6 ? 4 : type === 2 ? 3 : 1, stride = type === 3 ? Math.ceil(width * depth / 8) : width * bpp;
  const raw = inflateSync(Buffer.concat(idat));
  const cur = Buffer.alloc(stride), prev = Buffer.alloc(stride);
  const out = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    raw.copy(cur, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = b;
      else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = (cur[i] + p) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      if (type === 3) {
        const bit = x * depth, index = (cur[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        palette.copy(out, (y * width + x) * 3, index * 3, index * 3 + 3);
      } else {
        cur.copy(out, (y * width + x) * 3, x * bpp, x * bpp + 3);
      }
    }
    cur.copy(prev);
  }
  return { width, height, data: out };
}

// Runs the replay tool; returns what it printed.
export function replay(out_dir, words) {
  return execFileSync(replay_tool, ['--out', out_dir, ...words], { encoding: 'utf8' });
}

const palette = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
                 '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];

// The replay tool's shot NAME: pixels, and for a text screen the cursor
// cell with the colour its underline has.
export function replay_shot(dir, name) {
  const img = decode_png(readFileSync(join(dir, `${name}.png`)));
  const attr = join(dir, `${name}.attr`);
  if (existsSync(attr)) {
    const lines = readFileSync(attr, 'utf8').split('\n');
    const m = /cursor (\d+) (\d+)/.exec(lines[25] ?? '');
    if (m) {
      const col = Number(m[1]), row = Number(m[2]);
      const cell = parseInt(lines[row - 1].slice(2 * (col - 1), 2 * col), 16);
      img.cursor = { col, row, colour: Buffer.from(palette[cell & 15], 'hex') };
    }
  }
  return img;
}

// The text row (0-399) shown on row y (0-479) of the 4:3 frame: the row
// under the centre of y.
const text_row_of_frame_row = (y) => Math.floor(((2 * y + 1) * 400) / 960);

// Pixels where the page's frame differs from a replay shot; a text shot
// (640x400) is compared as the frame shows it, stretched to 640x480. The
// replay shots draw no cursor and the page blinks it, so the lower half of
// the cursor's cell may also show the cell's foreground colour.
export function differences(expected, got) {
  const diffs = [];
  const text = expected.height === 400 && got.height === 480;
  if (expected.width !== got.width || (expected.height !== got.height && !text))
    return [`size ${got.width}x${got.height}, expected ${expected.width}x${expected.height}`];
  const c = expected.cursor;
  for (let y = 0; y < got.height; ++y) {
    const ty = text ? text_row_of_frame_row(y) : y;
    for (let x = 0; x < got.width; ++x) {
      const i = (y * got.width + x) * 3, e = (ty * got.width + x) * 3;
      const px = got.data.subarray(i, i + 3);
      if (px.equals(expected.data.subarray(e, e + 3))) continue;
      if (c && Math.floor(x / 8) === c.col - 1 && Math.floor(ty / 16) === c.row - 1 && ty % 16 >= 8 && px.equals(c.colour)) continue;
      if (diffs.length === 5) { diffs.push('...'); return diffs; }
      diffs.push(`(${x}, ${y}): ${px.toString('hex')} expected ${expected.data.subarray(e, e + 3).toString('hex')}`);
    }
  }
  return diffs;
}

// The one-file page `make site` writes beside the site.
export const one_file_page = resolve(process.env.QUIRTO_ONE_FILE ?? join(site_dir, '..', 'quirto.html'));

// Serves dir with the project's own server (scripts/serve-web.py), so the
// tests meet the types and headers a classroom gets, on 127.0.0.1 at a port
// the system picks; `requests` lists the paths it was
// asked for, as its log shows them.
export async function serve(dir = site_dir) {
  const script = join(repo, 'scripts/serve-web.py');
  const child = spawn('python3', [script, '--host', '127.0.0.1', '--port', '0', '--dir', dir],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  const requests = [];
  let log = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (s) => {
    log += s;
    for (const m of s.matchAll(/"GET (\S+) HTTP/g)) requests.push(m[1]);
  });
  const url = await new Promise((ok, fail) => {
    let out = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (s) => {
      out += s;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(out);
      if (m) ok(m[0]);
    });
    child.on('exit', (code) => fail(new Error(`serve-web.py ended (${code}): ${log}`)));
  });
  return {
    url, requests,
    close: () => new Promise((ok) => {
      if (child.exitCode !== null) return ok();
      child.once('exit', ok);
      child.kill('SIGTERM');
    }),
  };
}

// A browser context with no network at all: the page file itself is the
// only request let through; `blocked` lists every other one.
export async function offline_context(browser, allowed_url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 }, deviceScaleFactor: 1 });
  const blocked = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url === allowed_url) return route.continue();
    blocked.push(url);
    return route.abort('internetdisconnected');
  });
  return { context, blocked };
}

// open_page for a page of a given context.
export async function open_in(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
  return { page, errors };
}

// A page in a browser context of its own, as a device profile describes it
// (viewport, device pixel ratio, touch); closing the page closes both.
export async function open_device_page(browser, url, profile) {
  const context = await browser.newContext(profile);
  const opened = await open_in(context, url);
  opened.page.on('close', () => { context.close().catch(() => {}); });
  return opened;
}

// The button of the on-screen keys for a replay word or one character.
export function key_button(page, word) {
  return page.locator(`#keys button[data-key="${word.replace(/["\\]/g, '\\$&')}"]`).first();
}

// Plays replay words as taps on the on-screen keys; a quoted text is typed
// one character key at a time.
export async function tap_words(page, words, on_shot) {
  for (const w of words) {
    if (w.startsWith('shot:')) await on_shot(w.slice(5));
    else if (w.startsWith('wait:')) await page.waitForTimeout(Number(w.slice(5)));
    else if (w.length >= 3 && w.startsWith("'") && w.endsWith("'")) {
      for (const c of Array.from(w.slice(1, -1))) await key_button(page, c).tap();
    } else await key_button(page, w).tap();
  }
}

// canvas_pixels for a page of any device pixel ratio: the screenshot is in
// device pixels, the canvas's box in CSS pixels.
export async function canvas_pixels_scaled(page) {
  const canvas = page.locator('#screen');
  const size = await canvas.evaluate((c) => ({ w: c.width, h: c.height, ratio: window.devicePixelRatio }));
  const box = await canvas.boundingBox();
  const png = decode_png(await page.screenshot());
  const r = size.ratio;
  const out = Buffer.alloc(size.w * size.h * 3);
  for (let y = 0; y < size.h; ++y) {
    const sy = Math.floor((box.y + ((y + 0.5) * box.height) / size.h) * r);
    for (let x = 0; x < size.w; ++x) {
      const sx = Math.floor((box.x + ((x + 0.5) * box.width) / size.w) * r);
      png.data.copy(out, (y * size.w + x) * 3, (sy * png.width + sx) * 3, (sy * png.width + sx) * 3 + 3);
    }
  }
  return { width: size.w, height: size.h, data: out, shown_width: box.width, shown_height: box.height };
}

// The set-up of a browser test file, made before its first test and undone
// after its last: the browser, the site served by the project's own server
// (not with { served: false }), and a work folder of the file's own for the
// replay tool's shots. Read them as the file imports them, once before() ran.
// then: the file's own set-up on top of these (Node.js runs a file's
// top-level before() hooks side by side, so it cannot be one of its own).
export let browser = null, server = null, work = null;
export function set_up_browser_tests(name, { served = true, then = null } = {}) {
  before(async () => {
    browser = await launch();
    if (served) server = await serve();
    work = mkdtempSync(join(tmpdir(), `quirto-${name}-`));
    if (then) await then();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });
}
