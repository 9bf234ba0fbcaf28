// The page's lesson: the lesson of the page's address or of a file opened
// or dropped on the page starts the program with its values; "Partilhar"
// gives the current values as a link, a QR code and an <iframe>; "Guardar
// aula", "Dados" and "Imagem" download the values, the last run's data and
// the screen. The lesson's format and its checks are the program's own
// (src/entry/lesson.cpp), so the page refuses what the window refuses.
import { ended_status, start_over } from './host.js';
import { lesson_read, make_package, open_codes, own_controls } from './challenge.js';
import { tell as say_and_show } from './feedback.js';
import { embed_code, file_names, lesson_link } from './lesson_text.js';
import { program } from './program.js';
import { svg as qr_svg } from './qr.js';

// The lines of the last lesson read that were not applied.
export let report = [];
let csv_parts = [];

function $(id) { return document.getElementById(id); }
const report_box = $('lesson-report');
const report_list = $('lesson-report-list');
const share = $('share');
const file_input = $('lesson-file');
const actions = $('lesson-actions');
const menu_button = $('lesson-menu');

// Said, and shown by the control that caused it: the lesson's button, or
// the share dialog's own.
function tell(text, near) { say_and_show(text, near || menu_button); }

// Keys typed into the lesson's own controls are theirs, not the program's.
export function key_elsewhere(e) {
  const t = e.target;
  return !!(t && t.closest && t.closest('#share, #lesson-report, #lesson-actions, #lesson-menu, ' + own_controls));
}

// --- reading a lesson --------------------------------------------------
// Hands bytes to the program's reader; the next start applies them.
function read_bytes(bytes, address) {
  const at = program._web_lesson_text(), room = program._web_lesson_text_capacity();
  const n = Math.min(bytes.length, room);
  program.HEAPU8.set(bytes.subarray(0, n), at);
  program._web_read_lesson(n, address ? 1 : 0);
  report = [];
  for (let i = 0; i < program._web_lesson_lines(); ++i) report.push(program.UTF8ToString(program._web_lesson_line(i)));
}
function show_report(source) {
  if (!report_box) return;
  report_list.textContent = '';
  report.forEach(function (line) {
    const li = document.createElement('li');
    li.textContent = line;
    report_list.appendChild(li);
  });
  $('lesson-report-source').textContent = source;
  report_box.hidden = report.length === 0;
}
// Run before the program's first start: the address's lesson, or else the
// one a package holds in the page (scripts/make-scorm.py).
export function read_address_lesson() {
  const held = document.getElementById('quirto-lesson');
  read_bytes(new TextEncoder().encode(held ? '#' + held.textContent.trim() : location.href), true);
  lesson_read(!held, pairs);
  if (report.length) show_report('Itens da aula do endereço que não foram aplicados:');
}
function start_with_file(file) {
  if (!file) return;
  // the student's own values would be lost
  if (ended_status === null && program._web_values_changed() &&
      !window.confirm('Abrir a aula "' + file.name + '" recomeça o programa com os valores dela. Continuar?')) return;
  // one byte more than a lesson may hold: the program says it is too large
  const room = program._web_lesson_text_capacity();
  file.slice(0, room).arrayBuffer().then(function (buffer) {
    start_over(function () {
      read_bytes(new Uint8Array(buffer), false);
      lesson_read(false, pairs);
    });
    show_report('Itens da aula "' + file.name + '" que não foram aplicados:');
    tell(program._web_lesson_present() ? 'Aula "' + file.name + '" aberta.' : 'A aula "' + file.name +
      '" não foi aberta.');
  });
}
window.addEventListener('hashchange', function () {
  start_over(read_address_lesson);
});
if (file_input) {
  file_input.addEventListener('change', function () {
    start_with_file(file_input.files[0]);
    file_input.value = '';
  });
}
window.addEventListener('dragover', function (e) {
  if (e.dataTransfer && Array.from(e.dataTransfer.types).indexOf('Files') >= 0) e.preventDefault();
});
window.addEventListener('drop', function (e) {
  if (!e.dataTransfer || !e.dataTransfer.files.length) return;
  e.preventDefault();
  start_with_file(e.dataTransfer.files[0]);
});

// --- what goes out -----------------------------------------------------
function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
}
// The current values as the address's pairs, as a link, as a lesson file.
export function pairs() { return program.UTF8ToString(program._web_write_lesson(0)); }
export function link() { return lesson_link(location.href, pairs()); }
export function lesson_file() { return program.UTF8ToString(program._web_write_lesson(1)); }
// The program hands the last run's CSV over piece by piece (src/app/web_main.cpp).
export function csv_piece(data, length) { csv_parts.push(program.HEAPU8.slice(data, data + length)); }
export function csv() {
  csv_parts = [];
  if (!program._web_write_csv()) return null;
  return new Blob(csv_parts, { type: 'text/csv;charset=utf-8' });
}
export function image() {
  const h = program._web_render_screen_image();
  const c = document.createElement('canvas');
  c.width = 640;
  c.height = h;
  const at = program._web_screen_image();
  const img = new ImageData(new Uint8ClampedArray(program.HEAPU8.slice(at, at + 640 * h * 4).buffer), 640, h);
  c.getContext('2d').putImageData(img, 0, 0);
  return new Promise(function (resolve) { c.toBlob(resolve, 'image/png'); });
}

// text shown in field, to the clipboard (by selecting the field where the
// clipboard is not offered: plain http on a classroom's network)
function copy(text, field) {
  if (navigator.clipboard && window.isSecureContext) return navigator.clipboard.writeText(text);
  field.focus();
  field.select();
  return document.execCommand('copy') ? Promise.resolve() : Promise.reject(new Error('copy'));
}
function open_share() {
  const address = link();
  $('share-link').value = address;
  $('share-embed').value = embed_code(address);
  const holder = $('share-qr');
  holder.textContent = '';
  const code = qr_svg(address, 'Código QR do link da aula');
  if (code) holder.appendChild(code);
  $('share-local').hidden = location.protocol !== 'file:';
  share.showModal();
  const near = $('share-copy');
  copy(address, $('share-link')).then(function () { tell('Link copiado.', near); }, function () { tell('Copie o link do campo.', near); });
}

const handlers = {
  open: function () { file_input.click(); },
  share: open_share,
  save: function () {
    download(new Blob([lesson_file()], { type: 'text/plain;charset=utf-8' }), file_names.lesson(new Date()));
    tell('Aula guardada.');
  },
  data: function () {
    const blob = csv();
    if (!blob) { tell('Ainda não houve visualização: escolha "Visualizar" no menu "Gráficos".'); return; }
    download(blob, file_names.data(new Date()));
    tell('Dados guardados.');
  },
  image: function () {
    image().then(function (blob) { download(blob, file_names.image(new Date())); tell('Imagem guardada.'); });
  },
};
function close_menu() {
  if (!menu_button) return;
  menu_button.setAttribute('aria-expanded', 'false');
  actions.hidden = true;
}
if (actions) {
  actions.addEventListener('click', function (e) {
    if (e.target.closest('button[data-challenge="codes"]')) {
      close_menu();
      open_codes();
      return;
    }
    if (e.target.closest('button[data-challenge="scorm"]')) {
      close_menu();
      if (make_package(pairs, download, file_names.scorm(new Date()))) tell('Pacote SCORM guardado.');
      $('screen').focus();
      return;
    }
    const b = e.target.closest('button[data-lesson]');
    if (!b) return;
    close_menu();
    handlers[b.dataset.lesson]();
    // the menu's buttons are gone: the focus goes back to the screen (under
    // the file chooser, which gives it back there)
    if (b.dataset.lesson !== 'share') $('screen').focus();
  });
  actions.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape') return;
    close_menu();
    menu_button.focus();
  });
}
if (menu_button) {
  menu_button.addEventListener('click', function () {
    const open = actions.hidden;
    menu_button.setAttribute('aria-expanded', open ? 'true' : 'false');
    actions.hidden = !open;
    if (open) actions.querySelector('button').focus();
    else $('screen').focus();
  });
  // a tap or click elsewhere closes the menu
  window.addEventListener('pointerdown', function (e) {
    if (!actions.hidden && !e.target.closest('#lesson-actions, #lesson-menu')) close_menu();
  });
}
if (share) {
  $('share-copy').addEventListener('click', function () {
    const near = $('share-copy');
    copy($('share-link').value, $('share-link')).then(function () { tell('Link copiado.', near); }, function () { tell('Não foi possível copiar.', near); });
  });
  $('share-copy-embed').addEventListener('click', function () {
    const t = $('share-embed');
    const near = $('share-copy-embed');
    copy(t.value, t).then(function () { tell('Código copiado.', near); }, function () { tell('Não foi possível copiar.', near); });
  });
  $('share-close').addEventListener('click', function () { share.close(); });
  share.addEventListener('close', function () { $('screen').focus(); });
}
if (report_box) {
  $('lesson-report-close').addEventListener('click', function () {
    report_box.hidden = true;
    $('screen').focus();
  });
}
