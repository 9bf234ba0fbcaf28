// The texts the page makes of a lesson (web/lesson_text.js): the link drops
// the address's own fragment and query, the embedding code escapes what an
// HTML attribute cannot hold, and the saved files' names carry the local
// time with every field at its full width.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { embed_code, file_names, lesson_link, stamp } from '../../lesson_text.js';

describe("a lesson's texts", () => {
  test("the link is the page's address with the pairs as its fragment", () => {
    const pairs = 'v=1&k=50&modo=manual';
    for (const [address, link] of [
      ['https://escola.example/quirto/', 'https://escola.example/quirto/#v=1&k=50&modo=manual'],
      ['https://escola.example/quirto/#k=10&massa=2', 'https://escola.example/quirto/#v=1&k=50&modo=manual'],
      ['https://escola.example/quirto/index.html?aula=3#k=10', 'https://escola.example/quirto/index.html#v=1&k=50&modo=manual'],
      ['file:///home/prof/quirto.html', 'file:///home/prof/quirto.html#v=1&k=50&modo=manual'],
    ]) assert.equal(lesson_link(address, pairs), link, address);
  });

  test('the embedding code holds the link as an attribute, & and " escaped', () => {
    assert.equal(embed_code('https://e.example/#v=1&k="50"'),
                 '<iframe src="https://e.example/#v=1&amp;k=&quot;50&quot;" width="800" height="600" ' +
                 'style="border:0" allow="fullscreen; autoplay" title="Quirto"></iframe>');
  });

  test("the files' names carry the local date and time, each field at full width", () => {
    const early = new Date(2027, 0, 3, 9, 5, 7), late = new Date(2027, 11, 31, 23, 59, 59);
    assert.equal(stamp(early), '2027-01-03-090507');
    assert.equal(stamp(late), '2027-12-31-235959');
    assert.equal(file_names.lesson(early), 'aula-2027-01-03-090507.quirto');
    assert.equal(file_names.data(early), 'quirto-dados-2027-01-03-090507.csv');
    assert.equal(file_names.image(early), 'quirto-tela-2027-01-03-090507.png');
  });
});
