// A teacher's challenge in the page: the address cleared of the values in
// the clear, the student's dialog against the replay tool's shot, answers
// right, wrong and malformed with the completion code, the attempts kept
// over a reload, "Conferir códigos"
// in the teacher's copy only, and the SCORM package: its manifest against
// the schemas, and the calls it makes to a SCORM 1.2 runtime (scorm-again)
// standing for the LMS, in order.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import {
  canvas_pixels, differences, launch, one_file_page, open_page, play, replay_shot, replay_tool, serve, settle,
} from './support.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const teacher = 'v=1&k=50&massa=2&oculto=k&pergunta=k&tolerancia=3&titulo=A%20mola%20misteriosa';
const teacher_file = 'v=1\nk=50\nmassa=2\noculto=k\npergunta=k\ntolerancia=3\ntitulo=A mola misteriosa\n';

let server, browser, work;
before(async () => {
  server = await serve();
  browser = await launch();
  work = mkdtempSync(join(tmpdir(), 'quirto-challenge-'));
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function answer(page, name, value) {
  if (!(await page.locator('#answer').evaluate((d) => d.open))) await page.click('#answer-open');
  const field = page.locator('#answer-name');
  if (!(await field.evaluate((f) => f.readOnly))) await field.fill(name);
  await page.fill('#answer-value', value);
  await page.click('#answer-check');
  await page.waitForFunction(() => document.getElementById('answer-result').textContent !== '');
  return {
    said: await page.locator('#answer-result').textContent(),
    attempts: await page.locator('#answer-attempts').textContent(),
    code: await page.locator('#answer-code').textContent(),
  };
}

// Extracts a package beside an LMS page, whose scorm-again SCORM 1.2 API
// records every call; checks the manifest against the schemas it names;
// answers `values` in the package (Ana Lima, from the LMS) and leaves the
// page. The calls, in order.
async function run_in_lms(dir, zip, values) {
  const lms = join(dir, 'lms');
  mkdirSync(join(lms, 'pacote'), { recursive: true });
  execFileSync('python3', ['-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])', zip,
                           join(lms, 'pacote')]);
  writeFileSync(join(dir, 'all.xsd'), `<?xml version="1.0"?>
<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <xsd:import namespace="http://www.imsproject.org/xsd/imscp_rootv1p1p2" schemaLocation="lms/pacote/imscp_rootv1p1p2.xsd"/>
  <xsd:import namespace="http://www.adlnet.org/xsd/adlcp_rootv1p2" schemaLocation="lms/pacote/adlcp_rootv1p2.xsd"/>
  <xsd:import namespace="http://www.imsglobal.org/xsd/imsmd_rootv1p2p1" schemaLocation="lms/pacote/imsmd_rootv1p2p1.xsd"/>
</xsd:schema>`);
  execFileSync('xmllint', ['--noout', '--schema', join(dir, 'all.xsd'), join(lms, 'pacote', 'imsmanifest.xml')],
               { stdio: 'pipe' });
  copyFileSync(join(repo, 'web/node_modules/scorm-again/dist/scorm12.js'), join(lms, 'scorm12.js'));
  writeFileSync(join(lms, 'index.html'), `<!doctype html><html lang="pt"><head><meta charset="utf-8">
<title>LMS</title><script src="scorm12.js"></script><script>
window.calls = [];
window.API = new Scorm12API({ logLevel: 5, autocommit: false });
window.API.loadFromJSON({ core: { student_name: 'Lima, Ana' } });
for (const name of ['LMSInitialize', 'LMSFinish', 'LMSGetValue', 'LMSSetValue', 'LMSCommit']) {
  const call = window.API[name];
  window.API[name] = (...args) => { const r = call.apply(window.API, args); window.calls.push([name, ...args, String(r)]); return r; };
}
</script></head><body><iframe id="sco" src="pacote/index.html" width="800" height="640" title="Quirto"></iframe>
</body></html>`);
  const lms_server = await serve(lms);
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(lms_server.url);
    const sco = page.frameLocator('#sco');
    const frame = page.frame({ url: /pacote\/index\.html/ });
    await frame.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
    await sco.locator('#answer-open').click();
    assert.equal(await sco.locator('#answer-name').inputValue(), 'Ana Lima');  // from the LMS
    for (const value of values) {
      await sco.locator('#answer-value').fill(value);
      await sco.locator('#answer-check').click();
    }
    await frame.waitForFunction(() => /Correto/.test(document.getElementById('answer-result').textContent));
    // leaving the page ends the session
    await frame.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
    const calls = await page.evaluate(() => window.calls.map((c) => c.join(' ')));
    assert.deepEqual(errors, []);
    await page.close();
    return calls;
  } finally {
    await lms_server.close();
  }
}

describe('the teacher\'s challenge in the page', () => {
  test('the address loses the values in the clear, and the student sees what the replay tool shows', async () => {
    const { page, errors } = await open_page(browser, server.url + '#' + teacher);
    const dir = mkdtempSync(join(work, 'replay-'));
    const lesson = join(dir, 'aula.quirto');
    writeFileSync(lesson, teacher_file);
    const words = ['Esc', 'Enter', 'Tab', 'Tab', 'shot:dialog'];
    execFileSync(replay_tool, ['--out', dir, '--lesson', lesson, ...words]);
    await page.locator('#screen').focus();
    await play(page, words, async (name) => {
      await settle(page);
      const diffs = differences(replay_shot(dir, name), await canvas_pixels(page));
      assert.deepEqual(diffs, [], `${name}: the page differs from the replay tool`);
    });

    const hash = await page.evaluate(() => decodeURIComponent(location.hash));
    assert.doesNotMatch(hash, /[#&]k=|oculto|pergunta|tolerancia/);
    assert.match(hash, /&massa=2&/);
    assert.match(hash, /&desafio=[2-9A-Z]+$/);
    assert.equal(await page.locator('#challenge-title').textContent(), 'A mola misteriosa');
    assert.equal(await page.locator('#answer-open').isVisible(), true);
    // the student's copy has no "Conferir códigos"
    await page.reload();
    await page.waitForFunction(() => window.quirto?.host.frames > 0);
    assert.equal(await page.evaluate(() => location.hash.includes('desafio=')), true);
    assert.equal(await page.locator('#answer-open').isVisible(), true);
    assert.equal(await page.locator('[data-challenge="codes"]').evaluate((b) => b.hidden), true);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('answers: a word not counted, a wrong one, a right one with its code', async () => {
    const { page, errors } = await open_page(browser, server.url + '#' + teacher);
    let r = await answer(page, 'Ana Lima', 'cinquenta');
    assert.match(r.said, /^Isso não é um número/);
    assert.equal(r.attempts, '0 tentativas');
    r = await answer(page, 'Ana Lima', '40');
    assert.equal(r.said, 'Ainda não: tente de novo');
    assert.equal(r.attempts, '1 tentativa');
    assert.equal(await page.locator('#answer-name').evaluate((f) => f.readOnly), true);
    r = await answer(page, 'Ana Lima', '50,4');
    assert.match(r.said, /^Correto\. Código de conclusão: [2-9A-HJ-NP-Z]{8} /);
    assert.match(r.code, /^[2-9A-HJ-NP-Z]{8}$/);
    assert.doesNotMatch(r.said, /50/);
    // the same code as the replay tool's for the same answers
    const dir = mkdtempSync(join(work, 'answers-'));
    writeFileSync(join(dir, 'aula.quirto'), teacher_file);
    const out = execFileSync(replay_tool, ['--lesson', join(dir, 'aula.quirto'), '--name', 'Ana Lima', '--answer', '40',
                                           '--answer', '50,4', 'Esc'], { encoding: 'utf8' });
    assert.match(out, new RegExp('código de conclusão: ' + r.code));

    // the teacher's copy, opened as a file, checks the list
    const file = join(dir, 'professor.quirto');
    writeFileSync(file, teacher_file);
    await page.keyboard.press('Escape');
    await page.setInputFiles('#lesson-file', file);
    await page.waitForFunction(() => !document.querySelector('[data-challenge="codes"]').hidden);
    await page.click('#lesson-menu');
    await page.click('[data-challenge="codes"]');
    await page.fill('#codes-list', `Ana Lima: ${r.code}\nlixo\nRui ${r.code}\n`);
    await page.click('#codes-check');
    assert.deepEqual(await page.locator('#codes-result li').allInnerTexts(), [
      'Ana Lima: válido, 2 tentativas',
      'linha 2: não traz um nome e um código de 8 caracteres',
      'Rui: inválido',
    ]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the attempts outlive a reload, on the site and in the one-file page; without storage they count in memory', async () => {
    const reload = async (page) => {
      await page.reload();
      await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
    };
    for (const url of [server.url + '#' + teacher, pathToFileURL(one_file_page).href + '#' + teacher]) {
      const { page, errors } = await open_page(browser, url);
      let r = await answer(page, 'Ana Lima', '40');
      assert.equal(r.attempts, '1 tentativa', url);
      await reload(page);
      r = await answer(page, 'Outra Pessoa', '41');
      assert.equal(r.attempts, '2 tentativas', url);
      assert.equal(await page.locator('#answer-name').inputValue(), 'Ana Lima', url);
      r = await answer(page, 'Ana Lima', '50,4');
      assert.match(r.code, /^[2-9A-HJ-NP-Z]{8}$/, url);
      assert.equal(r.attempts, '3 tentativas', url);
      const code = r.code;
      // still right after a reload, with the same code, nothing more counted
      await reload(page);
      await page.click('#answer-open');
      assert.equal(await page.locator('#answer-code').textContent(), code, url);
      r = await answer(page, 'Ana Lima', '1');
      assert.equal(r.code, code, url);
      assert.equal(r.attempts, '3 tentativas', url);
      assert.deepEqual(errors, [], url);
      await page.close();
    }
    // storage refused (as some browsers do for file://): counted in memory, nothing said
    const context = await browser.newContext();
    await context.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('negado', 'SecurityError'); } });
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(pathToFileURL(one_file_page).href + '#' + teacher);
    await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
    assert.equal((await answer(page, 'Ana Lima', '40')).attempts, '1 tentativa');
    assert.equal((await answer(page, 'Ana Lima', '41')).attempts, '2 tentativas');
    assert.match((await answer(page, 'Ana Lima', '50')).code, /^[2-9A-HJ-NP-Z]{8}$/);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the SCORM package of make scorm: its manifest against the schemas, and its calls to the runtime', async () => {
    const dir = mkdtempSync(join(work, 'scorm-'));
    const zip = join(dir, 'pacote.zip');
    execFileSync('python3', [join(repo, 'scripts/make-scorm.py'), '--page', one_file_page, '--replay', replay_tool,
                             '--lesson', join(repo, 'docs/guia/aulas/desafio-mola.quirto'), '--out', zip]);
    const calls = await run_in_lms(dir, zip, ['40', '45', '60', '50']);
    assert.deepEqual(calls, [
      'LMSInitialize  true',
      'LMSGetValue cmi.core.lesson_status not attempted',
      'LMSSetValue cmi.core.lesson_status incomplete true',
      'LMSCommit  true',
      'LMSGetValue cmi.core.student_name Lima, Ana',
      'LMSSetValue cmi.core.score.min 0 true',
      'LMSSetValue cmi.core.score.max 100 true',
      'LMSSetValue cmi.core.score.raw 0 true',
      'LMSSetValue cmi.core.lesson_status failed true',
      'LMSCommit  true',
      'LMSSetValue cmi.core.score.min 0 true',
      'LMSSetValue cmi.core.score.max 100 true',
      'LMSSetValue cmi.core.score.raw 70 true',
      'LMSSetValue cmi.core.lesson_status passed true',
      'LMSCommit  true',
      'LMSFinish  true',
    ]);
    console.log(`# the SCORM package: ${statSync(zip).size} bytes; its calls:\n# ` + calls.join('\n# '));
  });

  test('"Pacote SCORM" of the teacher\'s copy in the one-file page', async () => {
    const dir = mkdtempSync(join(work, 'page-scorm-'));
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(pathToFileURL(one_file_page).href + '#' + teacher);
    await page.waitForFunction(() => window.quirto?.host.frames > 0, null, { timeout: 10000 });
    await page.click('#lesson-menu');
    const downloaded = page.waitForEvent('download');
    await page.click('[data-challenge="scorm"]');
    const zip = join(dir, 'pacote.zip');
    await (await downloaded).saveAs(zip);
    assert.deepEqual(errors, []);
    await context.close();
    const calls = await run_in_lms(dir, zip, ['50']);
    assert.deepEqual(calls.slice(-6), [
      'LMSSetValue cmi.core.score.min 0 true',
      'LMSSetValue cmi.core.score.max 100 true',
      'LMSSetValue cmi.core.score.raw 100 true',
      'LMSSetValue cmi.core.lesson_status passed true',
      'LMSCommit  true',
      'LMSFinish  true',
    ]);
  });
});
