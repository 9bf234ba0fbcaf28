// The page's modules, started in order: the host (keys, timers, tones, the
// canvas) first, then the on-screen keys, the lesson and the page for every
// student, each importing what it uses; then the program. The build bundles
// this module and all it imports into the site's quirto.js.
// (in the order their listeners were always added)
// first: the one-file page's own text, before anything changes it
import './own_source.js';
import * as host from './host.js';
import './keys.js';
import * as lesson from './lesson.js';
import * as a11y from './a11y.js';
import * as choices from './choices.js';
import { program } from './program.js';

// The one-file page holds the program's code as base64 in a data block
// (scripts/pack-web.py); the site's page fetches quirto.wasm.
function packed_wasm() {
  const block = document.getElementById('quirto-wasm');
  if (!block) return null;
  const b = atob(block.textContent.trim()), a = new Uint8Array(b.length);
  for (let i = 0; i < b.length; ++i) a[i] = b.charCodeAt(i);
  block.remove();
  return a;
}

host.start({
  wasm: packed_wasm(),
  before_start() {
    choices.apply();
    lesson.read_address_lesson();
  },
  key_elsewhere: lesson.key_elsewhere,
  announce: a11y.announce,
  csv_piece: lesson.csv_piece,
});

// What the browser tests and the speed figures read (nothing of the page
// uses it): the modules as they export themselves, and the program.
window.quirto = Object.freeze({ host, lesson, a11y, choices, program });
