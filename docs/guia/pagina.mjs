// The guide's pictures of the page's own controls: the page of a built site
// in Debian's Chromium (the browser tests' Playwright), its footer with the
// "Aula" menu open. The program's screen is left out (it blinks); only the
// page's controls are shown.
//   node docs/guia/pagina.mjs SITE_DIR OUT_DIR
// `make docs` runs it when the site is built; the browser test compares its
// pictures with those the guide keeps.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { launch, open_page, serve } from '../../web/test/support.mjs';

// name -> what to do on the page before the picture of its lower part
export const page_pictures = {
  'pagina-aula': async (page) => { await page.locator('#lesson-menu').click(); },
};

export async function page_picture(browser, url, name) {
  const { page } = await open_page(browser, url);
  try {
    await page.addStyleTag({ content: '#view { visibility: hidden !important; }' });
    await page.mouse.move(0, 0);
    await page_pictures[name](page);
    const footer = await page.locator('footer').boundingBox();
    const menu = await page.locator('#lesson-actions').boundingBox();
    const top = Math.floor(Math.min(footer.y, menu ? menu.y : footer.y)) - 8;
    const width = page.viewportSize().width;
    return await page.screenshot({ clip: { x: width / 2, y: top, width: width / 2, height: footer.y + footer.height - top } });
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
      writeFileSync(join(out, `${name}.png`), await page_picture(browser, server.url, name));
    }
  } finally {
    await browser.close();
    await server.close();
  }
}
