// The on-screen keys (built into quirto.js after host.js): every key the
// program reads, for devices without a keyboard or without F-keys. A button
// sends what the physical key sends, repeats while held, and never takes
// the focus, so a physical keyboard keeps working beside it.
(function () {
  'use strict';
  var q = Module.quirto;
  var panel = document.getElementById('keys');
  var toggle = document.getElementById('keys-toggle');
  if (!panel) return;

  // data-key holds the key's replay word; a character stands for itself.
  var words = Module.quirto_key_words;
  function codes_of(word) {
    if (Object.prototype.hasOwnProperty.call(words, word)) return words[word];
    return word.length === 1 ? [word.charCodeAt(0)] : null;
  }

  // As a PC keyboard repeats: after half a second, 30 times a second.
  var repeat_delay_ms = 500, repeat_interval_ms = 33;
  function release(button) {
    if (button.quirto_timer) clearTimeout(button.quirto_timer);
    button.quirto_timer = 0;
    button.classList.remove('down');
  }
  function hold(button, codes) {
    var again = function () {
      q.press(codes);
      button.quirto_timer = setTimeout(again, repeat_interval_ms);
    };
    button.quirto_timer = setTimeout(again, repeat_delay_ms);
  }

  Array.prototype.forEach.call(panel.querySelectorAll('button[data-key]'), function (button) {
    var codes = codes_of(button.getAttribute('data-key'));
    if (!codes) return;
    // One press, one key: the pointer's own events send it; the click that
    // follows them (and the mouse events a touch also makes) do not.
    button.addEventListener('pointerdown', function (e) {
      if (e.button !== 0) return;
      e.preventDefault();  // keeps the focus where it is
      button.quirto_pointer = true;
      release(button);
      try { button.setPointerCapture(e.pointerId); } catch (err) {}
      q.press(codes);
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
      if (!button.quirto_pointer) q.press(codes);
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
  var coarse = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  show(coarse);
  var hint = document.getElementById('hint');
  if (coarse && hint) hint.textContent = 'Toque nas teclas ou use o teclado';
  if (toggle) {
    toggle.addEventListener('pointerdown', function (e) { e.preventDefault(); });
    toggle.addEventListener('click', function () { show(panel.hidden); });
  }

  var sound = document.getElementById('sound');
  if (sound) {
    var shown_sound = function () { sound.setAttribute('aria-pressed', q.muted ? 'false' : 'true'); };
    shown_sound();
    sound.addEventListener('pointerdown', function (e) { e.preventDefault(); });
    sound.addEventListener('click', function () { q.set_muted(!q.muted); shown_sound(); });
  }
})();
