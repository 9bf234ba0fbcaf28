// The page for every student: what the program says at each key, read out
// through the live regions; the screen as text, line by line and in the
// "Texto grande" view; taps on the drawn screen as the keys a student would
// press; the page's own keys (Alt+R, Alt+B) and the reminder of the decimal
// comma. Every text comes from the program's screen model
// (src/access/screen_model.cpp), the same that the desktop voice and
// quirto-replay --announcements say.
import { ended_status, frames, press, restart } from './host.js';
import { show_near } from './feedback.js';
import { program } from './program.js';

var canvas = document.getElementById('screen');
var view = document.getElementById('screen-text');
var said = document.getElementById('said');
var said_now = document.getElementById('said-now');
var comma_hint = document.getElementById('comma-hint');
var large_toggle = document.getElementById('large-toggle');
var decoder = new TextDecoder();

function wasm_text(length) {
  var at = program._web_access_text();
  return decoder.decode(program.HEAPU8.subarray(at, at + length));
}
function ready() { return typeof program._web_model_json === 'function' && frames > 0; }

// --- what the program says ------------------------------------------------
// Every announcement with its page time and the time since the key that
// led to it, for the tests and the figures.
export const announcements = [];
var key_at = 0;
window.addEventListener('keydown', function () { key_at = performance.now(); }, true);
window.addEventListener('pointerdown', function () { key_at = performance.now(); }, true);

// A live region says a text again only when it changes: the same text a
// second time (a second refusal) gets an invisible difference.
function say(region, text) {
  if (!region) return;
  region.textContent = region.textContent === text ? text + '\u00a0' : text;
}
export function announce(at, length, assertive) {
  var text = decoder.decode(program.HEAPU8.subarray(at, at + length));
  var now = performance.now();
  if (announcements.length >= 2000) announcements.shift();
  announcements.push({ ms: now, after_key_ms: key_at ? now - key_at : null, assertive: !!assertive, text: text });
  say(assertive ? said_now : said, text);
  if (assertive && said) said.textContent = '';
  refresh_soon();
}

// --- the screen as text ----------------------------------------------------
var model = null;
var large = false;
try { large = localStorage.getItem('quirto-texto-grande') === 'sim'; } catch (err) {}

function el(tag, attrs, text) {
  var e = document.createElement(tag);
  if (attrs) Object.keys(attrs).forEach(function (k) { e.setAttribute(k, attrs[k]); });
  if (text !== undefined) e.textContent = text;
  return e;
}
// A tap on an item or a field of the large view: the keys of a tap on its
// cells of the drawn screen.
function tap_button(label, col, row, current, extra) {
  if (!large) {
    var span = el('span', current ? { 'aria-current': 'true' } : null, label);
    if (extra) span.appendChild(extra);
    return span;
  }
  var b = el('button', { type: 'button' }, label);
  if (current) b.setAttribute('aria-current', 'true');
  if (extra) b.appendChild(extra);
  b.addEventListener('click', function () { tap(col, row); });
  return b;
}
function with_unit(value, unit, spoken) {
  var span = el('span', { class: 'value' }, value);
  if (unit && unit !== ' ') {
    span.appendChild(document.createTextNode(' '));
    span.appendChild(el('abbr', { title: spoken || unit }, unit));
  }
  return span;
}
var kind_names = {
  about: 'Sobre o programa', menu: 'Menu', menu_help: 'Ajuda do menu', dialog: 'Diálogo',
  field_help: 'Ajuda do campo', error: 'Erro', notice: 'Aviso', prerun_list: 'Erros encontrados',
  exit_question: 'Encerrar o programa', visualization: 'Visualização', help_window: 'Ajuda da visualização',
  ended: 'Fim',
};

function render(m, lines) {
  var frag = document.createDocumentFragment();
  var heading = kind_names[m.kind] || 'Tela';
  if (m.title && m.kind !== 'menu' && m.title !== heading) heading += ': ' + m.title;
  frag.appendChild(el('h2', null, heading));

  var titles = m.items.filter(function (i) { return i.role === 'title'; });
  var items = m.items.filter(function (i) { return i.role !== 'title'; });
  if (titles.length) {
    var bar = el('ul', { class: 'bar', 'aria-label': 'Menus' });
    titles.forEach(function (t) {
      var li = el('li');
      li.appendChild(tap_button(t.text, t.col, t.row, t.highlighted));
      bar.appendChild(li);
    });
    frag.appendChild(bar);
  }
  if (items.length) {
    var list = el('ul', { class: 'items', 'aria-label': m.kind === 'menu' ? 'Menu ' + m.title : 'Opções' });
    items.forEach(function (i) {
      var li = el('li', i.highlighted ? { class: 'highlighted' } : null);
      li.appendChild(tap_button(i.text, i.col, i.row, i.highlighted,
                                i.highlighted ? el('span', { class: 'visually-hidden' }, ' (selecionado)') : null));
      list.appendChild(li);
    });
    frag.appendChild(list);
  }
  if (m.fields.length) {
    var fields = el('ul', { class: 'fields', 'aria-label': 'Campos' });
    m.fields.forEach(function (f) {
      var li = el('li', f.focused ? { class: f.editing ? 'editing' : 'focused' } : null);
      var label = el('span', { class: 'label' }, f.label + ': ');
      var body = el('span');
      body.appendChild(label);
      body.appendChild(with_unit(f.value, f.unit, f.spoken_unit));
      if (f.focused) body.appendChild(el('strong', { class: 'mark' }, f.editing ? ' (a editar)' : ' (selecionado)'));
      li.appendChild(tap_button('', f.col, f.row, f.focused, body));
      fields.appendChild(li);
    });
    frag.appendChild(fields);
  }
  m.lines.forEach(function (l) { frag.appendChild(el('p', null, l)); });
  if (m.results && m.results.length) {
    var table = el('table', { class: 'results' });
    table.appendChild(el('caption', null, 'Resultados'));
    var body = el('tbody');
    m.results.forEach(function (r) {
      var tr = el('tr');
      tr.appendChild(el('th', { scope: 'row' }, r.label));
      var td = el('td');
      td.appendChild(with_unit(r.value || '—', r.value ? r.unit : '', r.spoken_unit));
      tr.appendChild(td);
      body.appendChild(tr);
    });
    table.appendChild(body);
    frag.appendChild(table);
    frag.appendChild(el('p', null, 'Modo de Exibição ' + m.mode + ', Velocidade de Exibição ' + m.speed + ' %'));
  }
  if (m.graphs && m.graphs.length) {
    var graphs = el('ul', { class: 'graphs', 'aria-label': 'Gráficos' });
    m.graphs.forEach(function (g) { graphs.appendChild(el('li', null, g)); });
    frag.appendChild(graphs);
  }
  if (m.kind === 'ended') {
    // the same as the footer's "Recomeçar"
    var again = el('button', { type: 'button', class: 'any-key', 'data-page-key': '' }, 'Recomeçar');
    again.addEventListener('click', function () {
      restart();
      if (canvas && !large) canvas.focus();
    });
    frag.appendChild(again);
  }
  if (m.any_key) {
    if (large) {
      var go = el('button', { type: 'button', class: 'any-key' }, 'Continuar');
      go.addEventListener('click', function () { tap(0, 0); });
      frag.appendChild(go);
    } else {
      frag.appendChild(el('p', null, 'Pressione qualquer tecla.'));
    }
  }
  if (lines.length) {
    frag.appendChild(el('h3', null, 'Linhas da tela'));
    var ol = el('ol', { class: 'lines' });
    lines.forEach(function (l) { ol.appendChild(el('li', null, l)); });
    frag.appendChild(ol);
  }
  return frag;
}

var shown_json = '';
export function refresh() {
  if (!view || !ready()) return;
  var json = wasm_text(program._web_model_json());
  var text_lines = program._web_cursor_blinks() ? wasm_text(program._web_screen_lines()) : '';
  var key = json + '\n' + text_lines + (large ? 'L' : '');
  if (key === shown_json) return;
  shown_json = key;
  try { model = JSON.parse(json); } catch (err) { return; }
  var lines = text_lines.split('\n').filter(function (l) { return l.length; });
  // The view is made again whenever its text changes: the focus stays on
  // the control it was on (the same text, or the marked one where it was
  // on the mark, or the same place), never on the page's body.
  var active = document.activeElement, keep = null;
  if (active && active !== view && view.contains(active)) {
    var before = Array.from(view.querySelectorAll('button'));
    var list = active.closest('ul');
    keep = { text: active.textContent, current: active.getAttribute('aria-current') === 'true',
             list: list && list.classList.length ? 'ul.' + list.classList[0] : '', index: before.indexOf(active) };
  }
  view.replaceChildren(render(model, lines));
  if (keep) {
    var after = Array.from(view.querySelectorAll('button'));
    var same = (keep.current && view.querySelector(keep.list + ' button[aria-current="true"]')) ||
      after.find(function (b) { return b.textContent === keep.text; }) ||
      after[Math.min(keep.index, after.length - 1)] || view;
    same.focus();
  }
}
var refresh_timer = 0;
function refresh_soon() {
  if (refresh_timer) return;
  refresh_timer = setTimeout(function () { refresh_timer = 0; refresh(); }, 0);
}
// A run in Auto mode says nothing by itself: its numbers are kept fresh in
// the view a few times a second.
setInterval(function () { if (ready() && !program._web_cursor_blinks()) refresh(); }, 250);

// --- "Texto grande" -----------------------------------------------------
function set_large(on) {
  large = !!on;
  try { localStorage.setItem('quirto-texto-grande', large ? 'sim' : 'não'); } catch (err) {}
  document.body.classList.toggle('large-text', large);
  if (view) view.classList.toggle('visually-hidden', !large);
  if (large_toggle) large_toggle.setAttribute('aria-pressed', large ? 'true' : 'false');
  shown_json = '';
  refresh();
}
if (large_toggle) {
  large_toggle.addEventListener('click', function () {
    set_large(!large);
    // the keys go on reaching the program from the view or the canvas
    var target = large ? view : canvas;
    if (target) target.focus();
  });
}

// --- taps on the drawn screen ---------------------------------------------
// The keys the program's model gives for a tap at a cell (col 0: the
// graphics screen), handed over one key at a time.
export function tap(col, row) {
  if (!ready() || ended_status !== null) return;
  var n = program._web_tap(col, row), at = program._web_tap_codes();
  var codes = Array.from(program.HEAPU8.subarray(at, at + n));
  for (var i = 0; i < codes.length; ++i) {
    if (codes[i] === 0 && i + 1 < codes.length) { press([0, codes[i + 1]]); ++i; }
    else press([codes[i]]);
  }
}
if (canvas) {
  var down = null, had_focus = false;
  canvas.addEventListener('pointerdown', function (e) {
    // a click that only gives the keyboard to the program is not a tap
    had_focus = document.activeElement === canvas;
    down = { x: e.clientX, y: e.clientY, id: e.pointerId };
  }, true);
  canvas.addEventListener('pointerup', function (e) {
    var d = down;
    down = null;
    if (!d || d.id !== e.pointerId || Math.abs(e.clientX - d.x) > 12 || Math.abs(e.clientY - d.y) > 12) return;
    if (e.pointerType === 'mouse' && !had_focus) return;
    var r = canvas.getBoundingClientRect();
    var x = (e.clientX - r.left) / r.width, y = (e.clientY - r.top) / r.height;
    if (x < 0 || x >= 1 || y < 0 || y >= 1) return;
    tap(Math.floor(x * 80) + 1, Math.floor(y * 25) + 1);
  });
}

// --- the page's own keys --------------------------------------------------
var first_button = function () {
  return document.querySelector('footer button:not([hidden])');
};
window.addEventListener('keydown', function (e) {
  if (!e.altKey || e.ctrlKey || e.metaKey) return;
  var k = (e.key || '').toLowerCase();
  if (k === 'r' || e.code === 'KeyR') {
    // the results panel at once
    e.preventDefault();
    e.stopImmediatePropagation();
    var text = ready() ? wasm_text(program._web_results_text()) : '';
    text = text || 'Não há resultados: abra "Visualizar" no menu Gráficos.';
    say(said, text);
    show_near(text, large ? view : canvas);
  } else if (k === 'b' || e.code === 'KeyB') {
    // out of the program, to the page's buttons; Shift+Tab or a click returns
    e.preventDefault();
    e.stopImmediatePropagation();
    var b = first_button();
    if (b) b.focus();
  }
}, true);

// "." in a numeric field: the program ignores it, as it always has; the
// page reminds of the decimal comma for a few seconds.
var comma_timer = 0;
window.addEventListener('keydown', function (e) {
  if (e.key !== '.' || e.code === 'NumpadDecimal' || e.ctrlKey || e.altKey || e.metaKey) return;
  if (!ready() || !program._web_numeric_entry() || !comma_hint) return;
  comma_hint.textContent = 'Use a vírgula: 2,5';
  clearTimeout(comma_timer);
  comma_timer = setTimeout(function () { comma_hint.textContent = ''; }, 4000);
}, true);

document.addEventListener('quirto-ended', refresh_soon);
document.addEventListener('quirto-restarted', function () { shown_json = ''; });
set_large(large);
