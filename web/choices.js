// "Cores" and "Leitura": the graphs' colours and how much a Manual step
// says, remembered by the page and handed to the program before each start
// (a start over puts back the memory of the first). A lesson's "cores"
// holds for its start and shows in the choice meanwhile.
import { program } from './program.js';
import { tell } from './feedback.js';

const colours = document.getElementById('colours');
const reading = document.getElementById('reading');
const menu = document.getElementById('choices');
const menu_button = document.getElementById('choices-menu');
let applied = false;

function stored(key, select) {
  try {
    const name = localStorage.getItem(key);
    const i = Array.from(select.options).findIndex(function (o) { return o.value === name; });
    if (i >= 0) select.selectedIndex = i;
  } catch (err) { /* no storage: the defaults */ }
}
if (colours) stored('quirto-cores', colours);
if (reading) stored('quirto-leitura', reading);

// Before main: the program starts with the page's choices.
export function apply() {
  if (typeof program._web_set_preferences !== 'function') return;
  program._web_set_preferences(colours ? colours.selectedIndex : 0, reading ? reading.selectedIndex : 0);
  applied = true;
}
document.addEventListener('quirto-restarted', apply);

function chosen(select, key, text) {
  try { localStorage.setItem(key, select.value); } catch (err) { /* kept for this page only */ }
  apply();
  tell(text, select);
}
if (colours) {
  colours.addEventListener('change', function () {
    chosen(colours, 'quirto-cores', 'Cores: ' + colours.value +
      (colours.selectedIndex ? ': as energias também se distinguem pelo traço' : '') +
      '. Vale a partir da próxima visualização.');
  });
}
if (reading) {
  reading.addEventListener('change', function () {
    chosen(reading, 'quirto-leitura', reading.selectedIndex
      ? 'Leitura completa: cada passo em MANUAL diz todos os valores.'
      : 'Leitura breve: cada passo em MANUAL diz o tempo e a posição. Alt+R lê todos.');
  });
}
// What is in force, a lesson's palette included.
setInterval(function () {
  if (!applied || !colours || typeof program._web_palette !== 'function') return;
  const now = program._web_palette();
  if (now !== colours.selectedIndex && document.activeElement !== colours) colours.selectedIndex = now;
}, 500);

// The menu above its button, as the lesson's: Escape or a tap elsewhere
// closes it, the focus back on the button.
function close_menu(focus) {
  if (!menu || menu.hidden) return;
  menu.hidden = true;
  menu_button.setAttribute('aria-expanded', 'false');
  if (focus) menu_button.focus();
}
if (menu && menu_button) {
  menu_button.addEventListener('click', function () {
    if (!menu.hidden) { close_menu(true); return; }
    menu.hidden = false;
    menu_button.setAttribute('aria-expanded', 'true');
    colours.focus();
  });
  menu.addEventListener('keydown', function (e) {
    if (e.key === 'Escape') { e.preventDefault(); close_menu(true); }
  });
  window.addEventListener('pointerdown', function (e) {
    if (!e.target.closest('#choices, #choices-menu')) close_menu(false);
  });
}
