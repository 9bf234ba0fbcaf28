// Lessons in the page: a lesson link and a lesson file against the replay
// tool's shots of the same lesson, the refused items listed beside the
// screen, "Compartilhar" (its QR code read by a decoder of its own), the data
// and the picture of a run against the replay tool's, and the page inside
// an <iframe> of another origin.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import jsQR from 'jsqr';

import {
  browser, canvas_pixels_scaled, decode_png, differences, launch, open_device_page, open_page, play, replay_shot,
  replay_tool, serve, server, set_up_browser_tests, settle, tap_words, work,
} from './support.mjs';

set_up_browser_tests('lesson');

const pairs = 'v=1&amplitude=0,3&fase=45&k=50&massa=2.5&atrito=0,5&passo=500&t0=1&velocidade=80&escala=0,025&modo=manual';
// Each dialog opened, then a few steps of the run.
const look = ['Enter', 'shot:motion', 'Esc', 'Down', 'Enter', 'shot:time', 'Esc', 'Right', 'Down', 'Enter',
              'shot:display', 'Esc', 'Up', 'Enter', 'Enter', 'Enter', 'Enter', 'Enter', 'shot:run'];

// The replay tool's shots (and data) of words after a lesson file.
function replay_lesson(text, words, csv) {
  const dir = mkdtempSync(join(work, 'replay-'));
  const file = join(dir, 'aula.quirto');
  writeFileSync(file, text);
  const extra = csv ? ['--csv', join(dir, 'runs.csv')] : [];
  execFileSync(replay_tool, ['--out', dir, '--lesson', file, ...extra, ...words], { encoding: 'utf8' });
  return dir;
}

async function expect_shots(page, words, dir) {
  await play(page, words, async (name) => {
    await settle(page);
    const got = await canvas_pixels_scaled(page);
    assert.deepEqual(differences(replay_shot(dir, name), got), [], `shot ${name}`);
  });
}

// One of the lesson's actions, from the footer's "Aula" menu.
async function lesson_action(page, name, tap = false) {
  const menu = page.getByRole('button', { name: 'Aula', exact: true });
  const button = page.getByRole('group', { name: 'Ações da aula' }).getByRole('button', { name });
  if (tap) {
    await menu.tap();
    await button.tap();
  } else {
    await menu.click();
    await button.click();
  }
}

async function settle_in(scope) {
  await scope.waitForFunction(() => window.quirto.host.idle(), null, { timeout: 10000 });
  await scope.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
}

const file_text = pairs.split('&').join('\n') + '\n';

describe('lessons in the page', () => {
  test('a lesson link shows what the replay tool shows of the same lesson', async () => {
    const dir = replay_lesson(file_text, ['Esc', ...look]);
    const { page, errors } = await open_page(browser, `${server.url}#${pairs}`);
    try {
      assert.equal(await page.locator('#lesson-report').isVisible(), false);
      await expect_shots(page, ['Esc', ...look], dir);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('a lesson file opened with "Abrir aula" starts the program over with its values', async () => {
    const dir = replay_lesson(file_text, ['Esc', ...look.slice(0, 2)]);
    const { page, errors } = await open_page(browser, server.url);
    try {
      // typed ahead of the lesson: gone with the program that read it
      await page.keyboard.press('Enter');
      await page.keyboard.press('Enter');
      const chooser = page.waitForEvent('filechooser');
      await lesson_action(page, 'Abrir aula');
      await (await chooser).setFiles({ name: 'aula.quirto', mimeType: 'text/plain', buffer: Buffer.from(file_text) });
      await page.waitForFunction(() => window.quirto.program._web_lesson_present() === 1);
      await page.locator('#screen').focus();
      await expect_shots(page, ['Esc', ...look.slice(0, 2)], dir);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('refused items are listed beside the screen, shown before the first one, and the rest apply', async () => {
    const items = 'k=50&massa=abc&cor=azul&atrito=99&modo=manual&k2=1&fase=1&fase=2';
    // the program shows the refusals before its first screen, as the window does
    const words = ['shot:refusals', 'Space', 'Esc', 'Enter', 'shot:motion'];
    const dir = replay_lesson(items.split('&').join('\n') + '\n', ['--show-refusals', ...words]);
    const link = `${server.url}#${items}`;
    const { page, errors } = await open_page(browser, link);
    try {
      const report = page.locator('#lesson-report');
      await report.waitFor({ state: 'visible' });
      assert.equal(await report.getAttribute('role'), 'alert');
      const lines = await page.locator('#lesson-report-list li').allInnerTexts();
      assert.deepEqual(lines, [
        'cor=azul: nome desconhecido; quis dizer cores?',
        'k2=1: nome desconhecido (nomes aceitos: v, amplitude, fase, k, massa, atrito, passo, t0, velocidade, escala, modo, cores, oculto, pergunta, tolerancia, titulo, desafio)',
        'fase=1: aparece 2 vezes, nenhuma delas aplicada (valores aceitos: de -360 a 360 °)',
        'massa=abc: não é um número (valores aceitos: acima de 0 até 100 Kg)',
        // 2*sqrt(50*10) - 0,00001, one decimal lower as the dialog's help shows
        'atrito=99: maior que o valor máximo (valores aceitos: de 0 a 44,72134 Kg/s)',
      ]);
      await page.locator('#screen').focus();
      await expect_shots(page, words, dir);
      await page.getByRole('button', { name: 'Fechar' }).first().click();
      assert.equal(await report.isVisible(), false);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
    // a longer address is refused whole, and the program starts as always
    const { page: long_page } = await open_page(browser, `${server.url}#k=50&${'x'.repeat(2000)}`);
    try {
      assert.deepEqual(await long_page.locator('#lesson-report-list li').allInnerTexts(),
                       ['aula recusada: endereço com mais de 2000 caracteres']);
      assert.equal(await long_page.evaluate(() => window.quirto.program._web_lesson_present()), 0);
    } finally {
      await long_page.close();
    }
  });

  test('a link reads as a file of the same text: escapes decoded first, accented names shown as written', async () => {
    const { page, errors } = await open_page(browser, `${server.url}#per%C3%ADodo=2&k%20=%2050&f%C3%A1se=30&fbclid=x1`);
    try {
      await page.locator('#lesson-report').waitFor({ state: 'visible' });
      assert.deepEqual(await page.locator('#lesson-report-list li').allInnerTexts(), [
        'período=2: nome desconhecido; o período não é dado: vem de k e de massa',
        'fáse=30: nome desconhecido; quis dizer fase?',
      ]);
      assert.match(await page.evaluate(() => window.quirto.lesson.pairs()), /&k=50&/);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('a file none of whose values apply leaves the program as it was; a lesson that would lose work asks', async () => {
    const { page, errors } = await open_page(browser, `${server.url}#v=1&k=50&massa=2&modo=manual`);
    const questions = [];
    let answer = false;
    page.on('dialog', (d) => { questions.push(d.message()); answer ? d.accept() : d.dismiss(); });
    const open_file = async (name, text) => {
      const chooser = page.waitForEvent('filechooser');
      await lesson_action(page, 'Abrir aula');
      await (await chooser).setFiles({ name, mimeType: 'text/plain', buffer: Buffer.from(text) });
      await page.waitForTimeout(300);
    };
    try {
      // a visualization of the lesson, two instants into it
      await play(page, ['Esc', 'Right', 'Enter', 'Enter', 'Enter'], async () => {});
      await settle(page);
      const csv = '\ufeffAmplitude do Movimento (m);"0,5000000000"\r\nConstante de Fase (°);"0,0000000000"\r\n' +
                  'Tempo (s);Posição (m)\r\n"0,0000000000";"0,5000000000"\r\n';
      await open_file('quirto-dados.csv', csv);
      assert.deepEqual(questions, [], 'a file that is no lesson asked a question');
      assert.match(await page.locator('#lesson-report-source').innerText(), /^A aula "quirto-dados.csv" não foi aberta/);
      assert.equal(await page.evaluate(() => window.quirto.program._web_instants()), 2, 'the run was thrown away');
      assert.match(await page.evaluate(() => window.quirto.lesson.pairs()), /&k=50&massa=2&/);
      // a lesson that would replace the run asks; declined, nothing changes
      await open_file('aula.quirto', 'k=80\n');
      assert.equal(questions.length, 1);
      assert.match(questions[0], /^Abrir a aula "aula.quirto" recomeça o programa/);
      assert.equal(await page.evaluate(() => window.quirto.program._web_instants()), 2);
      // so does a new address, which goes back to the running lesson's when declined
      const before = page.url();
      await page.evaluate(() => { location.hash = '#v=1&k=60'; });
      await page.waitForTimeout(300);
      assert.equal(questions.length, 2);
      assert.match(questions[1], /^O endereço mudou/);
      assert.equal(page.url(), before);
      assert.match(await page.evaluate(() => window.quirto.lesson.pairs()), /&k=50&/);
      // accepted, the new lesson starts
      answer = true;
      await open_file('aula.quirto', 'k=80\n');
      assert.equal(questions.length, 3);
      await page.waitForFunction(() => /&k=80&/.test(window.quirto.lesson.pairs()));
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('"Compartilhar" on a classroom\'s plain-http address (no clipboard) selects the link to copy', async () => {
    const port = new URL(server.url).port;
    const plain = await launch([`--host-resolver-rules=MAP sala 127.0.0.1`]);
    try {
      const { page, errors } = await open_page(plain, `http://sala:${port}/#k=50`);
      try {
        assert.equal(await page.evaluate(() => window.isSecureContext), false);
        await lesson_action(page, 'Compartilhar');
        await page.getByRole('dialog', { name: 'Compartilhar a aula' }).waitFor();
        const link = await page.locator('#share-link').inputValue();
        assert.match(link, /^http:\/\/sala:\d+\/#v=1&.*&k=50&/);
        // the link is selected, ready for Ctrl+C, and the page says so or copied it
        assert.equal(await page.evaluate(() => document.activeElement.id), 'share-link');
        assert.equal(await page.evaluate(() => {
          const f = document.getElementById('share-link');
          return f.selectionEnd - f.selectionStart;
        }), link.length);
        await page.waitForFunction(() => /^(Link copiado|Copie o link do campo)\.$/.test(
          document.getElementById('lesson-status').textContent));
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
      }
    } finally {
      await plain.close();
    }
  });

  test('"Compartilhar" gives the link of the current values, as text, QR code and <iframe>', async () => {
    const { page, errors } = await open_page(browser, `${server.url}#k=50&modo=manual`);
    try {
      // a value typed by hand goes into the link too
      await play(page, ['Esc', 'Enter', "'0,25'", 'Del', 'Del', 'Del', 'Del', 'Del', 'Enter', 'Esc'], async () => {});
      await settle(page);
      await lesson_action(page, 'Compartilhar');
      const dialog = page.getByRole('dialog', { name: 'Compartilhar a aula' });
      await dialog.waitFor();
      const link = await page.locator('#share-link').inputValue();
      assert.equal(link, `${server.url}#v=1&amplitude=0,25&fase=0&k=50&massa=10&atrito=0&passo=1000&t0=0&` +
                         'velocidade=70&escala=0,01&modo=manual');
      assert.match(await page.locator('#share-embed').inputValue(), /^<iframe src="[^"]+&amp;k=50&amp;[^"]+" /);
      // large enough to be read from the back of a classroom
      const box = await page.locator('#share-qr svg').boundingBox();
      assert.ok(box.width >= 400, `QR code ${box.width} px wide`);
      // the code as the page shows it, read by a decoder of its own
      const shown = decode_png(await page.locator('#share-qr svg').screenshot());
      const rgba = new Uint8ClampedArray(shown.width * shown.height * 4).fill(255);
      for (let i = 0; i < shown.width * shown.height; ++i) rgba.set(shown.data.subarray(i * 3, i * 3 + 3), i * 4);
      assert.equal(jsQR(rgba, shown.width, shown.height)?.data, link);
      // keys typed in the dialog are the dialog's; Esc closes it
      await page.keyboard.press('Escape');
      assert.equal(await dialog.isVisible(), false);
      // the link itself starts the same lesson
      const { page: opened } = await open_page(browser, link);
      try {
        const pairs_again = await opened.evaluate(() => window.quirto.lesson.pairs());
        assert.equal(`${server.url}#${pairs_again}`, link);
      } finally {
        await opened.close();
      }
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('"Dados", "Imagem" and "Salvar aula" download what the replay tool writes', async () => {
    const run = ['Esc', 'Right', 'Enter', 'Enter', 'Enter', 'Enter', 'Enter', 'shot:run'];
    const dir = replay_lesson('modo=manual\natrito=1\n', run, true);
    const { page, errors } = await open_page(browser, `${server.url}#modo=manual&atrito=1`);
    try {
      const download = async (name) => {
        const got = page.waitForEvent('download');
        await lesson_action(page, name);
        const d = await got;
        const path = join(work, d.suggestedFilename());
        await d.saveAs(path);
        return { name: d.suggestedFilename(), bytes: readFileSync(path) };
      };
      await expect_shots(page, run, dir);
      const csv = await download('Dados (CSV da última visualização)');
      assert.match(csv.name, /^quirto-dados-\d{4}-\d\d-\d\d-\d{6}\.csv$/);
      assert.ok(csv.bytes.equals(readFileSync(join(dir, 'runs.csv'))), 'the page\'s CSV is not the replay tool\'s');
      const png = await download('Imagem (PNG da tela)');
      const image = decode_png(png.bytes);
      assert.equal(`${image.width}x${image.height}`, '640x480');
      assert.deepEqual(differences(replay_shot(dir, 'run'), image), []);
      const saved = await download('Salvar aula');
      assert.match(saved.name, /\.quirto$/);
      assert.match(saved.bytes.toString('utf8'), /\nk=200\nmassa=10\natrito=1\n.*\nmodo=manual\n$/s);
      // the text screen's picture is 640x400
      await page.keyboard.press('Escape');
      await settle(page);
      const text = decode_png((await download('Imagem (PNG da tela)')).bytes);
      assert.equal(`${text.width}x${text.height}`, '640x400');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('on a phone the lesson\'s actions open from one button, by touch', async () => {
    const profile = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
    const { page, errors } = await open_device_page(browser, server.url, profile);
    try {
      const share = page.getByRole('button', { name: 'Compartilhar' });
      assert.equal(await share.isVisible(), false);
      const menu = page.getByRole('button', { name: 'Aula', exact: true });
      await menu.tap();
      assert.equal(await menu.getAttribute('aria-expanded'), 'true');
      for (const b of await page.locator('#lesson-actions button:not([hidden])').all()) {
        const box = await b.boundingBox();
        assert.ok(box.height >= 44 && box.x >= 0 && box.x + box.width <= 412, `${await b.innerText()} ${box.height} px`);
      }
      await share.tap();
      await page.getByRole('dialog', { name: 'Compartilhar a aula' }).waitFor();
      assert.equal(await menu.getAttribute('aria-expanded'), 'false');
      const box = await page.locator('#share-qr svg').boundingBox();
      assert.ok(box.width >= 300, `QR code ${box.width} px wide on a phone`);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('inside an <iframe> of another origin the page takes keys and taps, and its lesson', async () => {
    const words = ['Esc', 'Enter', 'shot:motion', 'Tab', 'Tab', 'shot:spring'];
    const dir = replay_lesson('k=50\n', words);
    const host_dir = mkdtempSync(join(work, 'host-'));
    const embedded = `${server.url}#k=50`;
    writeFileSync(join(host_dir, 'index.html'),
                  '<!doctype html><html lang="pt"><title>Curso de física</title><p>A aula de hoje:</p>' +
                  `<iframe id="quirto" src="${embedded}" width="900" height="760" title="Quirto"></iframe>`);
    const other = await serve(host_dir);
    try {
      assert.notEqual(new URL(other.url).origin, new URL(server.url).origin);
      for (const touch of [false, true]) {
        const profile = touch ? { viewport: { width: 1000, height: 900 }, hasTouch: true, isMobile: true }
          : { viewport: { width: 1000, height: 900 } };
        const context = await browser.newContext(profile);
        const page = await context.newPage();
        try {
          await page.goto(other.url);
          const frame = page.frameLocator('#quirto');
          const inner = page.frame({ url: (u) => u.href.startsWith(server.url) });
          await inner.waitForFunction(() => window.quirto?.host.frames > 0);
          // the screen as the program holds it, through the page's own "Imagem"
          const on_shot = async (name) => {
            await settle_in(inner);
            const png = await inner.evaluate(async () => {
              const blob = await window.quirto.lesson.image();
              return Array.from(new Uint8Array(await blob.arrayBuffer()));
            });
            assert.deepEqual(differences(replay_shot(dir, name), decode_png(Buffer.from(png))), [],
                             `shot ${name} by ${touch ? 'taps' : 'keys'}`);
          };
          if (touch) {
            await tap_words(frame_scope(frame), words, on_shot);
          } else {
            await frame.locator('#screen').click();
            await play(page, words, on_shot);
          }
        } finally {
          await context.close();
        }
      }
    } finally {
      await other.close();
    }
  });
});

// tap_words looks for the on-screen keys with `locator`: a frame has it too.
function frame_scope(frame) {
  return { locator: (selector) => frame.locator(selector) };
}
