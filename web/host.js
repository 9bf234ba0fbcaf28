// The page side of the browser host (built into quirto.js before the
// program): keyboard, timers, tones and the frame loop that puts the
// program's screen on the canvas. The C++ side is src/hosts/web/host_web.cpp.
(function () {
  'use strict';
  var q = {
    frames: 0,          // frames put on the canvas
    first_frame_ms: 0,  // page time of the first one
    putting_ms: 0,      // time spent putting frames on the canvas
    tone_log: [],       // [page ms, Hz] per tone started, [page ms, 0] per stop
    ended_status: null,
    start_failed: false,  // the program could not start (message shown)
  };
  Module.quirto = q;

  // The text cursor blinks as a PC's does, as long on as off (the period
  // is the program's, written for the page by the build).
  var blink_ms = Module.quirto_blink_ms;

  var canvas = document.getElementById('screen');
  var ctx = canvas ? canvas.getContext('2d', { alpha: false }) : null;
  var hint = document.getElementById('hint');
  var status = document.getElementById('status');
  var image = null;
  var ready = false;
  var early_keys = [];  // typed before the program started

  // --- waits -------------------------------------------------------------
  // A message to ourselves runs as soon as the events already queued are
  // handled; unlike a chain of timers it is not held back to 4 ms steps.
  var channel = new MessageChannel();
  var yielded = [];
  channel.port1.onmessage = function () {
    var wake = yielded.shift();
    if (wake) wake();
  };
  // A start over forgets the waits of the run before it.
  var generation = 0;
  function current(wake) {
    var g = generation;
    return function () { if (g === generation) wake(); };
  }
  function soon(wake) {
    yielded.push(current(wake));
    channel.port2.postMessage(0);
  }
  q.sleep = function (ms, wake) {
    q.want_frame();
    if (ms > 0) setTimeout(current(wake), ms); else soon(wake);
  };
  var key_waiter = null;
  q.wait_key = function (wake) {
    q.want_frame();
    key_waiter = wake;
  };
  function key_arrived() {
    var wake = key_waiter;
    key_waiter = null;
    if (wake) soon(wake);  // the program goes on after this event is handled
  }

  // --- keys --------------------------------------------------------------
  // Browser key names to the program's key words (their codes are made
  // by the build from the program's own table).
  var words = Module.quirto_key_words;
  var named = {
    Enter: words.Enter, Escape: words.Esc, Backspace: words.Bksp,
    F1: words.F1, F2: words.F2, F3: words.F3, F4: words.F4, F5: words.F5,
    F6: words.F6, F7: words.F7, F8: words.F8, F9: words.F9, F10: words.F10,
    Home: words.Home, ArrowUp: words.Up, PageUp: words.PgUp, ArrowLeft: words.Left,
    ArrowRight: words.Right, End: words.End, ArrowDown: words.Down, PageDown: words.PgDn,
    Insert: words.Ins, Delete: words.Del,
  };
  // A Chromebook's top row: back, forward, reload and full screen sit where
  // F1 to F4 are, and send these instead.
  var top_row = {
    BrowserBack: words.F1, BrowserForward: words.F2, BrowserRefresh: words.F3, ZoomToggle: words.F4,
  };
  function codes_of(e) {
    if (e.codes) return e.codes;  // from the on-screen keys
    if (e.key === 'Tab') return e.shiftKey ? words['S-Tab'] : words.Tab;
    return named[e.key] || top_row[e.key] || top_row[e.code] || null;
  }
  // The keypad's decimal key types the decimal comma whatever the layout
  // makes of it (a Portuguese one gives "."); with Num Lock off it is Del.
  function char_of(e) {
    var chars = Array.from(e.key || '');
    if (chars.length !== 1) return null;
    return e.code === 'NumpadDecimal' ? ',' : chars[0];
  }
  // The way into the program's key queue (replaced by the tests to watch
  // it): one key's codes, an extended key's 0 and scan code together.
  q.push_codes = function (codes) {
    if (codes.length > 1) Module._web_push_extended(codes[1]); else Module._web_push_key(codes[0]);
  };
  q.push_char = function (code_point) { return Module._web_push_char(code_point) !== 0; };
  // Hands a key to the program; false when the program has no use for it,
  // so the browser keeps its own action for it.
  function deliver(e) {
    var codes = codes_of(e);
    if (codes) {
      q.push_codes(codes);
      return true;
    }
    // A character as the layout produced it; one code point, so "+" and ","
    // come from wherever the keyboard has them, keypad included.
    var c = char_of(e);
    return c !== null && q.push_char(c.codePointAt(0));
  }
  function wanted(e) {
    if (e.isComposing || e.metaKey) return false;
    // Ctrl or Alt alone make browser shortcuts; both together are AltGr.
    if (e.ctrlKey !== e.altKey) return false;
    return true;
  }
  // Whether the key went to the program (or waits for it to start).
  function take_key(e) {
    start_audio();
    if (hint) { hint.hidden = true; hint = null; }
    if (q.ended_status !== null) return false;
    if (!ready) {
      if (!codes_of(e) && char_of(e) === null) return false;
      early_keys.push({ key: e.key, code: e.code, shiftKey: e.shiftKey, codes: e.codes });
      return true;
    }
    if (!deliver(e)) return false;
    key_arrived();
    return true;
  }
  // Keys typed on one of the page's own controls (a focused button) act on
  // it, not on the program.
  function on_page_control(e) {
    var t = e.target;
    return !!(t && t.closest && t.closest('button, a[href], input, select, textarea'));
  }
  window.addEventListener('keydown', function (e) {
    if (q.key_elsewhere && q.key_elsewhere(e)) return;
    if (!on_page_control(e) && wanted(e) && take_key(e)) e.preventDefault();
  });
  // The codes of one key of the on-screen panel.
  q.press = function (codes) { take_key({ codes: codes }); };

  // Leaving or reloading the page loses the values the student typed.
  window.addEventListener('beforeunload', function (e) {
    if (!ready || q.ended_status !== null || !Module._web_values_changed()) return;
    e.preventDefault();
    e.returnValue = '';
  });

  // --- tones -------------------------------------------------------------
  // Browsers start audio only after a user gesture: the first key (or
  // click) starts it; until then, and where it cannot start, tones are
  // silent and every delay keeps its length.
  var audio = null, gain = null, osc = null;
  var volume = 0.08;
  // Muting silences the tones only: they are still started and stopped at
  // their times, so the program's timing does not change.
  q.muted = false;
  try { q.muted = localStorage.getItem('quirto-som') === 'desligado'; } catch (err) {}
  q.set_muted = function (muted) {
    q.muted = !!muted;
    try { localStorage.setItem('quirto-som', q.muted ? 'desligado' : 'ligado'); } catch (err) {}
    if (gain) gain.gain.value = q.muted ? 0 : volume;
  };
  function start_audio() {
    try {
      if (!audio) {
        var Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return;
        audio = new Ctx({ latencyHint: 'interactive' });
        gain = audio.createGain();
        gain.gain.value = q.muted ? 0 : volume;
        gain.connect(audio.destination);
      }
      if (audio.state === 'suspended') audio.resume().catch(function () {});
    } catch (err) {
      audio = null;
    }
  }
  window.addEventListener('pointerdown', start_audio);
  function log_tone(hz) {
    if (q.tone_log.length >= 1000) q.tone_log.shift();
    q.tone_log.push([performance.now(), hz]);
  }
  q.sound = function (hz) {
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
  };
  q.no_sound = function () {
    log_tone(0);
    if (!osc) return;
    try { osc.stop(); osc.disconnect(); } catch (err) {}
    osc = null;
  };

  // --- screen ------------------------------------------------------------
  q.can_draw = function () { return !!ctx; };
  // Frames are drawn when the browser draws, and only when the program may
  // have changed the screen (it ran since the last frame) or the cursor
  // blinks: a program waiting for a key costs nothing but the blink.
  var frame_wanted = false, blink_timer = 0;
  function want_frame() {
    if (frame_wanted) return;
    frame_wanted = true;
    requestAnimationFrame(present);
  }
  q.want_frame = want_frame;
  function present(t) {
    frame_wanted = false;
    if (!ready || !ctx) return;
    var h = Module._web_render(Math.floor(t / blink_ms) % 2 === 0 ? 1 : 0);
    if (h) {
      if (canvas.height !== h) canvas.height = h;
      // the frame where the program keeps it, put part by part: only what
      // changed, with no copy in between
      var width = canvas.width, at = Module._web_frame();
      if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== at || image.height !== h)
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, width * h * 4), width, h);
      var list = Module._web_changed_rects() / 4, n = HEAP32[list];
      var t0 = performance.now();
      for (var i = 0, r = list + 1; i < n; ++i, r += 4)
        ctx.putImageData(image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
      q.putting_ms += performance.now() - t0;
      ++q.frames;
      if (!q.first_frame_ms) q.first_frame_ms = performance.now();
    }
    if (Module._web_cursor_blinks() && !blink_timer) {
      blink_timer = setTimeout(function () { blink_timer = 0; want_frame(); }, blink_ms - (t % blink_ms) + 1);
    }
  }

  var restart_button = document.getElementById('restart');
  q.ended = function (code) {
    q.ended_status = code;
    want_frame();
    if (status) status.textContent = 'O programa terminou.';
    if (restart_button) restart_button.hidden = false;
    document.dispatchEvent(new Event('quirto-ended'));
  };

  // Starting again: the memory as it was before main, the waits of the
  // ended run forgotten, then main once more. A start over does it to a
  // running program too, with `before` (a lesson's reading) run before main.
  var memory_at_start = null, stack_at_start = 0;
  q.restart = function () {
    if (q.ended_status === null) return;
    q.start_over();
  };
  q.start_over = function (before) {
    if (!memory_at_start) return;
    ++generation;
    yielded = [];
    q.no_sound();
    Asyncify.currData = null;
    Asyncify.state = Asyncify.State.Normal;
    stackRestore(stack_at_start);
    HEAPU8.set(memory_at_start);
    if (before) {
      before();
      memory_at_start = HEAPU8.slice();  // "Recomeçar" keeps this start's values
    }
    key_waiter = null;
    q.ended_status = null;
    if (status) status.textContent = '';
    if (restart_button) restart_button.hidden = true;
    document.dispatchEvent(new Event('quirto-restarted'));
    want_frame();
    soon(function () { Module._main(0, 0); });
  };
  if (restart_button) {
    restart_button.addEventListener('click', function () {
      q.restart();
      if (canvas) canvas.focus();
    });
  }
  q.idle = function () { return ready && Module._web_idle() !== 0; };
  q.instants = function () { return ready ? Module._web_instants() : 0; };
  // The page times of the last instants shown (speed figures only).
  q.instant_times = function () {
    if (!ready) return [];
    var n = Module._web_instant_times(), at = Module._web_instant_copy() / 8;
    return Array.from(HEAPF64.subarray(at, at + n));
  };

  // Where the program's time went (speed figures only): page ms.
  q.time_spent = function () {
    if (!ready) return null;
    var at = Module._web_time_spent() / 8, v = HEAPF64.subarray(at, at + 6);
    return { between_pauses: v[0], held_up: v[1], in_pauses: v[2], browser_in_pauses: v[3], converting: v[4],
             pauses: v[5], putting: q.putting_ms };
  };

  Module.onRuntimeInitialized = function () {
    if (q.before_start) q.before_start();
    memory_at_start = HEAPU8.slice();
    stack_at_start = stackSave();
    ready = true;
    if (q.start_failed) { status.textContent = ''; q.start_failed = false; }
    want_frame();
    for (var i = 0; i < early_keys.length; ++i) deliver(early_keys[i]);
    early_keys = [];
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
    q.start_failed = true;
  }
  window.addEventListener('unhandledrejection', not_started);
  if (location.protocol === 'file:' && !Module.wasmBinary) not_started();
  Module.onAbort = function () {
    if (!ready) not_started();
    else if (status) status.textContent = 'O programa parou com um erro.';
  };
})();
