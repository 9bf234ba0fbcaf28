// The page side of the browser host: keyboard, timers, tones and the frame
// loop that puts the program's screen on the canvas. The C++ side is
// src/hosts/web/host_web.cpp; what it calls here is `calls` (Module.page).
import { blink_ms, key_words } from './key_words.js';
import { keyboard, wanted } from './keyboard.js';
import { program, start as start_program } from './program.js';

// For the page's other modules, the tests and the speed figures.
export let frames = 0;           // frames put on the canvas
export let first_frame_ms = 0;   // page time of the first one
export let putting_ms = 0;       // time spent putting frames on the canvas
export const tone_log = [];      // [page ms, Hz] per tone started, [page ms, 0] per stop
export let ended_status = null;  // the program's exit status once it ended
let start_failed = false;        // the program could not start (message shown)

const canvas = document.getElementById('screen');
const ctx = canvas ? canvas.getContext('2d', { alpha: false }) : null;
let hint = document.getElementById('hint');
const status = document.getElementById('status');
let image = null;
let ready = false;
let early_keys = [];  // typed before the program started
// Set by start(): whether a key belongs to one of the page's own controls.
let key_elsewhere = null;

// --- waits -------------------------------------------------------------
// A message to ourselves runs as soon as the events already queued are
// handled; unlike a chain of timers it is not held back to 4 ms steps.
const channel = new MessageChannel();
let yielded = [];
channel.port1.onmessage = function () {
  const wake = yielded.shift();
  if (wake) wake();
};
// A start over forgets the waits of the run before it.
let generation = 0;
function current(wake) {
  const g = generation;
  return function () { if (g === generation) wake(); };
}
function soon(wake) {
  yielded.push(current(wake));
  channel.port2.postMessage(0);
}
let key_waiter = null;
function key_arrived() {
  const wake = key_waiter;
  key_waiter = null;
  if (wake) soon(wake);  // the program goes on after this event is handled
}

// --- keys --------------------------------------------------------------
const keys = keyboard(key_words);
// The way into the program's key queue (the tests replace these to watch
// it): one key's codes, an extended key's 0 and scan code together.
export const to_program = {
  codes(codes) {
    if (codes.length > 1) program._web_push_extended(codes[1]); else program._web_push_key(codes[0]);
  },
  char(code_point) { return program._web_push_char(code_point) !== 0; },
};
// Hands a key to the program; false when the program has no use for it,
// so the browser keeps its own action for it.
function deliver(e) {
  const codes = keys.codes_of(e);
  if (codes) {
    to_program.codes(codes);
    return true;
  }
  // A character as the layout produced it; one code point, so "+" and ","
  // come from wherever the keyboard has them, keypad included.
  const c = keys.char_of(e);
  return c !== null && to_program.char(c.codePointAt(0));
}
// Whether the key went to the program (or waits for it to start).
function take_key(e) {
  start_audio();
  if (hint) { hint.hidden = true; hint = null; }
  if (ended_status !== null) return false;
  if (!ready) {
    if (!keys.codes_of(e) && keys.char_of(e) === null) return false;
    early_keys.push({ key: e.key, code: e.code, shiftKey: e.shiftKey, codes: e.codes });
    return true;
  }
  if (!deliver(e)) return false;
  key_arrived();
  return true;
}
// Keys typed on one of the page's own controls (a focused button) act on
// it, not on the program. The buttons of the "Texto grande" view are taps
// (a click, a touch, a screen reader's activation): a key on one goes on to
// the program, as it would from the view itself (but for the view's own
// "Recomeçar", once the program has ended).
function on_page_control(e) {
  const t = e.target;
  const control = t && t.closest && t.closest('button, a[href], input, select, textarea');
  return !!control && (!control.closest('#screen-text') || control.hasAttribute('data-page-key'));
}
window.addEventListener('keydown', function (e) {
  if (key_elsewhere && key_elsewhere(e)) return;
  if (!on_page_control(e) && wanted(e) && take_key(e)) e.preventDefault();
});
// The codes of one key of the on-screen panel, or of a tap.
export function press(codes) { take_key({ codes: codes }); }

// Leaving or reloading the page loses the values the student typed.
window.addEventListener('beforeunload', function (e) {
  if (!ready || ended_status !== null || !program._web_values_changed()) return;
  e.preventDefault();
  e.returnValue = '';
});

// --- tones -------------------------------------------------------------
// Browsers start audio only after a user gesture: the first key (or
// click) starts it; until then, and where it cannot start, tones are
// silent and every delay keeps its length.
let audio = null, gain = null, osc = null;
const volume = 0.08;
// Muting silences the tones only: they are still started and stopped at
// their times, so the program's timing does not change.
export let muted = false;
try { muted = localStorage.getItem('quirto-som') === 'desligado'; } catch (err) { /* no storage */ }
export function set_muted(on) {
  muted = !!on;
  try { localStorage.setItem('quirto-som', muted ? 'desligado' : 'ligado'); } catch (err) { /* no storage */ }
  if (gain) gain.gain.value = muted ? 0 : volume;
}
function start_audio() {
  try {
    if (!audio) {
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      audio = new Ctx({ latencyHint: 'interactive' });
      gain = audio.createGain();
      gain.gain.value = muted ? 0 : volume;
      gain.connect(audio.destination);
    }
    if (audio.state === 'suspended') audio.resume().catch(function () {});
  } catch (err) {
    audio = null;
  }
}
window.addEventListener('pointerdown', start_audio);
function log_tone(hz) {
  if (tone_log.length >= 1000) tone_log.shift();
  tone_log.push([performance.now(), hz]);
}
function sound(hz) {
  log_tone(hz);
  if (!audio || audio.state !== 'running') return;
  try {
    if (!osc) {
      osc = audio.createOscillator();
      osc.type = 'square';
      osc.connect(gain);
      osc.frequency.value = hz;
      osc.start();
    } else {
      osc.frequency.setValueAtTime(hz, audio.currentTime);
    }
  } catch (err) {
    osc = null;
  }
}
function no_sound() {
  log_tone(0);
  if (!osc) return;
  try { osc.stop(); osc.disconnect(); } catch (err) { /* already stopped */ }
  osc = null;
}

// --- screen ------------------------------------------------------------
// Frames are drawn when the browser draws, and only when the program may
// have changed the screen (it ran since the last frame) or the cursor
// blinks: a program waiting for a key costs nothing but the blink.
let frame_wanted = false, blink_timer = 0;
function want_frame() {
  if (frame_wanted) return;
  frame_wanted = true;
  requestAnimationFrame(present);
}
function present(t) {
  frame_wanted = false;
  if (!ready || !ctx) return;
  const h = program._web_render(Math.floor(t / blink_ms) % 2 === 0 ? 1 : 0);
  if (h) {
    if (canvas.height !== h) canvas.height = h;
    // the frame where the program keeps it, put part by part: only what
    // changed, with no copy in between
    const width = canvas.width, at = program._web_frame(), heap = program.HEAPU8, rects = program.HEAP32;
    if (!image || image.data.buffer !== heap.buffer || image.data.byteOffset !== at || image.height !== h)
      image = new ImageData(new Uint8ClampedArray(heap.buffer, at, width * h * 4), width, h);
    const list = program._web_changed_rects() / 4, n = rects[list];
    const t0 = performance.now();
    for (let i = 0, r = list + 1; i < n; ++i, r += 4)
      ctx.putImageData(image, 0, 0, rects[r], rects[r + 1], rects[r + 2], rects[r + 3]);
    putting_ms += performance.now() - t0;
    ++frames;
    if (!first_frame_ms) first_frame_ms = performance.now();
  }
  if (program._web_cursor_blinks() && !blink_timer) {
    blink_timer = setTimeout(function () { blink_timer = 0; want_frame(); }, blink_ms - (t % blink_ms) + 1);
  }
}

const restart_button = document.getElementById('restart');
function ended(code) {
  ended_status = code;
  want_frame();
  if (status) status.textContent = 'O programa terminou.';
  if (restart_button) restart_button.hidden = false;
  document.dispatchEvent(new Event('quirto-ended'));
}

// Starting again: the memory as it was before main, the waits of the
// ended run forgotten, then main once more. A start over does it to a
// running program too, with `before` (a lesson's reading) run before main.
let memory_at_start = null, stack_at_start = 0;
export function restart() {
  if (ended_status === null) return;
  start_over();
}
export function start_over(before) {
  if (!memory_at_start) return;
  ++generation;
  yielded = [];
  no_sound();
  program.forget_waits();
  program.stackRestore(stack_at_start);
  program.HEAPU8.set(memory_at_start);
  if (before) {
    before();
    memory_at_start = program.HEAPU8.slice();  // "Recomeçar" keeps this start's values
  }
  key_waiter = null;
  ended_status = null;
  if (status) status.textContent = '';
  if (restart_button) restart_button.hidden = true;
  document.dispatchEvent(new Event('quirto-restarted'));
  want_frame();
  soon(function () { program._main(0, 0); });
}
if (restart_button) {
  restart_button.addEventListener('click', function () {
    restart();
    if (canvas) canvas.focus();
  });
}
export function idle() { return ready && program._web_idle() !== 0; }
export function instants() { return ready ? program._web_instants() : 0; }
// The page times of the last instants shown (speed figures only).
export function instant_times() {
  if (!ready) return [];
  const n = program._web_instant_times(), at = program._web_instant_copy() / 8;
  return Array.from(program.HEAPF64.subarray(at, at + n));
}
// Where the program's time went (speed figures only): page ms.
export function time_spent() {
  if (!ready) return null;
  const at = program._web_time_spent() / 8, v = program.HEAPF64.subarray(at, at + 6);
  return { between_pauses: v[0], held_up: v[1], in_pauses: v[2], browser_in_pauses: v[3], converting: v[4],
           pauses: v[5], putting: putting_ms };
}

// What the program calls on the page (src/hosts/web/host_web.cpp).
const calls = {
  sleep(ms, wake) {
    want_frame();
    if (ms > 0) setTimeout(current(wake), ms); else soon(wake);
  },
  wait_key(wake) {
    want_frame();
    key_waiter = wake;
  },
  sound, no_sound, ended,
  can_draw() { return !!ctx; },
};

// A program that cannot start says so instead of leaving a black page: a
// wasm that did not load ends in a rejected promise, not in an abort. The
// site's page opened from disk cannot fetch it, and there browsers do not
// even report the rejection, so that case is told at once (and the text
// goes if the program starts after all).
function not_started() {
  if (ready || !status) return;
  if (hint) { hint.hidden = true; hint = null; }
  status.textContent = location.protocol === 'file:'
    ? 'Aberta do disco, esta página não inicia o programa: abra o arquivo quirto.html, que funciona sem servidor.'
    : 'O programa não pôde iniciar neste navegador. Recarregue a página ou use um navegador atualizado.';
  start_failed = true;
}
window.addEventListener('unhandledrejection', not_started);

// Starts the program. page: what the other modules give it, called by the
// program (announce, csv_piece) or by the host (before_start, the lesson
// of the address, just before the first main; key_elsewhere, whether a key
// is for one of the page's own controls); wasm: the program's code where
// the page holds it (the one-file page), else it is fetched.
export function start({ before_start, key_elsewhere: elsewhere, wasm, ...page }) {
  key_elsewhere = elsewhere;
  if (location.protocol === 'file:' && !wasm) not_started();
  const settings = {
    page: { ...calls, ...page },
    onRuntimeInitialized() {
      if (before_start) before_start();
      memory_at_start = program.HEAPU8.slice();
      stack_at_start = program.stackSave();
      ready = true;
      if (start_failed) { status.textContent = ''; start_failed = false; }
      want_frame();
      for (let i = 0; i < early_keys.length; ++i) deliver(early_keys[i]);
      early_keys = [];
    },
    onAbort() {
      if (!ready) not_started();
      else if (status) status.textContent = 'O programa parou com um erro.';
    },
  };
  if (wasm) settings.wasmBinary = wasm;
  return start_program(settings);
}
