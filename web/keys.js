// The on-screen keys: every key the program reads, for devices without a
// keyboard or without F-keys. A button sends what the physical key sends,
// repeats while held, and never takes the focus, so a physical keyboard
// keeps working beside it. Also the footer's "Som" button.
import { press, muted, set_muted } from './host.js';
import { key_words } from './key_words.js';
import { keyboard } from './keyboard.js';

const panel = document.getElementById('keys');
const toggle = document.getElementById('keys-toggle');
const keys = keyboard(key_words);

// As a PC keyboard repeats: after half a second, 30 times a second.
const repeat_delay_ms = 500, repeat_interval_ms = 33;
function release(button) {
  if (button.quirto_timer) clearTimeout(button.quirto_timer);
  button.quirto_timer = 0;
  button.classList.remove('down');
}
function hold(button, codes) {
  const again = function () {
    press(codes);
    button.quirto_timer = setTimeout(again, repeat_interval_ms);
  };
  button.quirto_timer = setTimeout(again, repeat_delay_ms);
}

function set_up_panel() {
  // data-key holds the key's replay word; a character stands for itself.
  Array.prototype.forEach.call(panel.querySelectorAll('button[data-key]'), function (button) {
    const codes = keys.word_codes(button.getAttribute('data-key'));
    if (!codes) return;
    // One press, one key: the pointer's own events send it; the click that
    // follows them (and the mouse events a touch also makes) do not.
    button.addEventListener('pointerdown', function (e) {
      if (e.button !== 0) return;
      e.preventDefault();  // keeps the focus where it is
      button.quirto_pointer = true;
      release(button);
      try { button.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is gone */ }
      press(codes);
      hold(button, codes);
      // lit after the program has had the key: a style change before it
      // would hold the new screen back by a frame
      setTimeout(function () { if (button.quirto_timer) button.classList.add('down'); }, 0);
    });
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) {
      button.addEventListener(type, function () { release(button); });
    });
    button.addEventListener('click', function () {
      // a click without a pointer before it: a screen reader's activation
      if (!button.quirto_pointer) press(codes);
      button.quirto_pointer = false;
    });
  });
  panel.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // a key held while the page loses the focus is let go
  window.addEventListener('blur', function () {
    Array.prototype.forEach.call(panel.querySelectorAll('button[data-key]'), release);
  });

  // After the end the keys have nothing to send to: dimmed and disabled
  // until "Recomeçar".
  function set_ended(ended) {
    panel.classList.toggle('ended', ended);
    Array.prototype.forEach.call(panel.querySelectorAll('button'), function (b) {
      b.disabled = ended;
      if (ended) release(b);
    });
  }
  document.addEventListener('quirto-ended', function () { set_ended(true); });
  document.addEventListener('quirto-restarted', function () { set_ended(false); });

  // Shown by itself on touch screens (the style sheet lays it out so
  // before the first paint); the footer's button shows or hides it.
  function show(shown) {
    panel.removeAttribute('data-auto');
    panel.hidden = !shown;
    if (toggle) toggle.setAttribute('aria-expanded', shown ? 'true' : 'false');
  }
  const coarse = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  show(coarse);
  const hint = document.getElementById('hint');
  if (coarse && hint) hint.textContent = 'Toque nas teclas ou use o teclado';
  if (toggle) {
    toggle.addEventListener('pointerdown', function (e) { e.preventDefault(); });
    toggle.addEventListener('click', function () { show(panel.hidden); });
  }

  const sound = document.getElementById('sound');
  if (sound) {
    const shown_sound = function () { sound.setAttribute('aria-pressed', muted ? 'false' : 'true'); };
    shown_sound();
    sound.addEventListener('pointerdown', function (e) { e.preventDefault(); });
    sound.addEventListener('click', function () { set_muted(!muted); shown_sound(); });
  }
}
if (panel) set_up_panel();
