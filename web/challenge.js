// The teacher's challenge on the page: the lesson's title, "Responder" (the
// student's name and answer, checked by the program, which says "Correto"
// or "Ainda não: tente de novo" and gives the completion code), "Conferir
// códigos" in the teacher's copy, the address cleared of values in the
// clear, and the SCORM calls when an LMS opened the page. What is hidden,
// the answers and the codes are the program's own (src/entry/challenge.cpp),
// so the page and the window agree.
import { program } from './program.js';
import * as scorm from './scorm.js';
import * as scorm_package from './scorm_package.js';

function $(id) { return document.getElementById(id); }
function text_at(pointer) { return program.UTF8ToString(pointer); }

// Bits of web_challenge_state (src/app/web_main.cpp).
const present = 1, teacher_copy = 2, asked = 4, solved = 8;
export function state() { return program._web_challenge_state ? program._web_challenge_state() : 0; }

// Writes text into the program's buffer at pointer, NUL-terminated, cut to
// capacity (on a character's boundary).
function put(pointer, text, capacity) {
  let bytes = new TextEncoder().encode(text);
  if (bytes.length >= capacity) {
    let n = capacity - 1;
    while (n > 0 && (bytes[n] & 0xc0) === 0x80) --n;
    bytes = bytes.subarray(0, n);
  }
  program.HEAPU8.set(bytes, pointer);
  program.HEAPU8[pointer + bytes.length] = 0;
}

const answer = $('answer');
const codes = $('codes');
const title = $('challenge-title');
const answer_button = $('answer-open');

// After a lesson was read: the title, the controls of the copy read, and
// (the address's lesson) the address without its values in the clear.
export function lesson_read(from_address, student_pairs) {
  const s = state();
  const t = text_at(program._web_challenge_title());
  if (title) {
    title.textContent = t;
    title.hidden = t === '';
  }
  document.title = t ? t + ' · PROGRAMA QUIRTO 1.0' : 'PROGRAMA QUIRTO 1.0';
  if (answer_button) answer_button.hidden = !(s & asked);
  document.querySelectorAll('[data-challenge="codes"]').forEach(function (b) { b.hidden = !(s & teacher_copy); });
  // the package needs the one-file page's own text
  document.querySelectorAll('[data-challenge="scorm"]').forEach(function (b) {
    b.hidden = !(s & teacher_copy) || !scorm_package.available();
  });
  // a teacher's link in the clear gives way to the student's copy, its
  // hidden values sealed, before anyone reads the address
  if (from_address && (s & present) && (s & teacher_copy) && location.hash) {
    history.replaceState(history.state, '', location.href.split('#')[0].split('?')[0] + '#' + student_pairs());
  }
  if (answer && answer.open) answer.close();
  $('answer-result').textContent = '';
}

// The attempts outlive a reload: kept in the page's storage under the
// lesson's own key. Without storage (a private window, file:// in some
// browsers) they are counted in memory only, and nothing is said.
function progress_key() { return 'quirto-' + text_at(program._web_challenge_progress_id()); }
function restore_progress() {
  let kept = null;
  try { kept = localStorage.getItem(progress_key()); } catch (e) { kept = null; }
  if (!kept) return;
  const bytes = new TextEncoder().encode(kept);
  const n = Math.min(bytes.length, program._web_lesson_text_capacity());
  program.HEAPU8.set(bytes.subarray(0, n), program._web_lesson_text());
  program._web_restore_progress(n);
}
function keep_progress() {
  const text = text_at(program._web_challenge_progress());
  if (!text) return;
  try { localStorage.setItem(progress_key(), text); } catch (e) { /* counted in memory only */ }
}

function open_answer() {
  const s = state();
  if (!(s & asked)) return;
  restore_progress();
  $('answer-label').textContent = text_at(program._web_challenge_label());
  const name = $('answer-name');
  const kept = text_at(program._web_challenge_name());
  if (kept) name.value = kept;
  else if (!name.value && scorm.active()) name.value = scorm.student_name();
  // the name is fixed by the first counted attempt
  name.readOnly = program._web_challenge_attempts() > 0;
  show_outcome();
  answer.showModal();
  (name.value ? $('answer-value') : name).focus();
}

function show_outcome(message) {
  const attempts = program._web_challenge_attempts();
  const s = state();
  const out = $('answer-result');
  let text = message || '';
  if (s & solved) {
    text = 'Correto. Código de conclusão: ' + text_at(program._web_challenge_code()) +
      ' (entregue-o ao professor com o seu nome).';
  }
  out.textContent = '';
  // a fresh text is announced even when it repeats the last one
  setTimeout(function () { out.textContent = text; }, 50);
  $('answer-attempts').textContent = attempts === 1 ? '1 tentativa' : attempts + ' tentativas';
  $('answer-code').textContent = s & solved ? text_at(program._web_challenge_code()) : '';
}

function check_answer() {
  restore_progress();
  const before = program._web_challenge_attempts();
  put(program._web_answer_name(), $('answer-name').value, program._web_answer_capacity() + 17);
  put(program._web_answer_text(), $('answer-value').value, program._web_answer_capacity());
  const outcome = program._web_answer();
  const attempts = program._web_challenge_attempts();
  const right = outcome === 5;
  show_outcome(text_at(program._web_answer_message(outcome)));
  if (attempts > before) {
    keep_progress();
    $('answer-name').readOnly = true;
    scorm.report(right, attempts);
  }
  if (!right) $('answer-value').select();
}

function check_codes() {
  const list = new TextEncoder().encode($('codes-list').value);
  const room = program._web_lesson_text_capacity();
  const n = Math.min(list.length, room);
  program.HEAPU8.set(list.subarray(0, n), program._web_lesson_text());
  const verdicts = text_at(program._web_check_codes(n)).split('\n').filter(function (l) { return l; });
  const out = $('codes-result');
  out.textContent = '';
  verdicts.forEach(function (line) {
    const li = document.createElement('li');
    li.textContent = line;
    li.className = / válido/.test(line) ? 'valid' : /inválido/.test(line) ? 'invalid' : 'junk';
    out.appendChild(li);
  });
  $('codes-summary').textContent = verdicts.length ? verdicts.filter(function (l) { return / válido/.test(l); }).length +
    ' de ' + verdicts.length + ' linhas com código válido.' : 'A lista está vazia.';
}

export function open_codes() {
  if (!(state() & teacher_copy)) return;
  codes.showModal();
  $('codes-list').focus();
}

// "Pacote SCORM": the student's copy in a package for an LMS.
export function make_package(student_pairs, download, name) {
  if (!(state() & teacher_copy) || !scorm_package.available()) return false;
  download(scorm_package.scorm_package(student_pairs(), text_at(program._web_challenge_title())), name);
  return true;
}

// Keys typed into these controls are theirs, not the program's.
export const own_controls = '#answer, #codes, #answer-open';

if (answer) {
  answer_button.addEventListener('click', open_answer);
  $('answer-form').addEventListener('submit', function (e) {
    e.preventDefault();
    check_answer();
  });
  $('answer-close').addEventListener('click', function () { answer.close(); });
  answer.addEventListener('close', function () { $('screen').focus(); });
}
if (codes) {
  $('codes-check').addEventListener('click', check_codes);
  $('codes-close').addEventListener('click', function () { codes.close(); });
  codes.addEventListener('close', function () { $('screen').focus(); });
}
// Ctrl+R, as in the window: the answer, not the browser's reload, while
// the lesson asks something.
window.addEventListener('keydown', function (e) {
  if (e.ctrlKey && !e.altKey && !e.metaKey && (e.key === 'r' || e.key === 'R') && (state() & asked)) {
    e.preventDefault();
    e.stopPropagation();
    if (!answer.open) open_answer();
  }
}, true);

scorm.start();
