// The guide's pictures of the page's own controls: the page of a built site
// in Debian's Chromium (the browser tests' Playwright), its footer with the
// "Aula" menu open. The program's screen is left out (it blinks); only the
// page's controls are shown, drawn in a font given to the page here (Debian's
// DejaVu Sans, fonts-dejavu-core), so that the fonts a machine happens to
// have do not change the picture. Each picture carries, in a text chunk,
// the controls it shows (what each one says, in order): the browser test
// compares that, which no font can change, with the page of now.
//   node docs/guia/pagina.mjs SITE_DIR OUT_DIR
// `make docs` runs it when the site is built.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { launch, open_device_page, serve } from '../../web/test/support.mjs';

const font_file = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';

// name -> what to do on the page before the picture of its lower part
export const page_pictures = {
  'pagina-aula': async (page) => { await page.locator('#lesson-menu').click(); },
};

// The controls the picture shows, one a line: the element, and its text.
async function controls_shown(page) {
  return page.evaluate(() => {
    const lines = [];
    for (const el of document.querySelectorAll('footer button, footer a, footer span, #lesson-actions button')) {
      const box = el.getBoundingClientRect();
      if (box.width === 0 || box.height === 0 || getComputedStyle(el).visibility === 'hidden') continue;
      if (el.tagName === 'SPAN' && el.closest('button, a')) continue;
      const text = el.innerText.trim().replace(/\s+/g, ' ');
      if (text) lines.push(`${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''}: ${text}`);
    }
    return lines.join('\n');
  });
}

// PNG's chunk check (CRC-32, as zlib computes it).
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

const keyword = 'Quirto controls';

// The PNG with a tEXt chunk of `text` after its header chunk.
function with_text(png, text) {
  const body = Buffer.concat([Buffer.from(keyword, 'latin1'), Buffer.from([0]), Buffer.from(text, 'utf8')]);
  const kind = Buffer.from('tEXt', 'latin1');
  const length = Buffer.alloc(4);
  length.writeUInt32BE(body.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([kind, body])));
  const after_header = 8 + 4 + 4 + 13 + 4;
  return Buffer.concat([png.subarray(0, after_header), length, kind, body, crc, png.subarray(after_header)]);
}

// The controls a picture says it shows, or null.
export function controls_of(png) {
  for (let at = 8; at + 8 <= png.length;) {
    const n = png.readUInt32BE(at), kind = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + n);
    if (kind === 'tEXt') {
      const zero = body.indexOf(0);
      if (body.toString('latin1', 0, zero) === keyword) return body.subarray(zero + 1).toString('utf8');
    }
    at += 12 + n;
  }
  return null;
}

// The picture of `name` and the controls it shows.
export async function page_picture(browser, url, name) {
  // the page's own policy allows its fonts only: the picture's comes from here
  const { page } = await open_device_page(browser, url,
                                          { viewport: { width: 1280, height: 1000 }, deviceScaleFactor: 1, bypassCSP: true });
  try {
    const font = readFileSync(font_file).toString('base64');
    await page.addStyleTag({
      content: '#view { visibility: hidden !important; }\n' +
               `@font-face { font-family: "Quirto picture"; src: url(data:font/ttf;base64,${font}); }\n` +
               '* { font-family: "Quirto picture" !important; }',
    });
    await page.evaluate(() => document.fonts.load('16px "Quirto picture"'));
    await page.evaluate(() => document.fonts.ready);
    await page.mouse.move(0, 0);
    await page_pictures[name](page);
    const footer = await page.locator('footer').boundingBox();
    const menu = await page.locator('#lesson-actions').boundingBox();
    const top = Math.floor(Math.min(footer.y, menu ? menu.y : footer.y)) - 8;
    const width = page.viewportSize().width;
    const png = await page.screenshot({
      clip: { x: width / 2, y: top, width: width / 2, height: footer.y + footer.height - top },
    });
    const controls = await controls_shown(page);
    return { png: with_text(png, controls), controls };
  } finally {
    await page.close();
  }
}

if (process.argv[1] && process.argv[1].endsWith('pagina.mjs')) {
  const [site, out] = process.argv.slice(2);
  const server = await serve(site);
  const browser = await launch();
  try {
    for (const name of Object.keys(page_pictures)) {
      writeFileSync(join(out, `${name}.png`), (await page_picture(browser, server.url, name)).png);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}
