// What the page tells the student besides the program: said through a live
// region, and shown for a few seconds beside the control that caused it,
// so that a sighted student sees what a screen reader hears.
const region = document.getElementById('lesson-status');
const toast = document.getElementById('toast');
let timer = 0;

// The next key or touch goes on with the program: the message has been seen.
function hide() {
  if (!toast || toast.hidden) return;
  clearTimeout(timer);
  toast.hidden = true;
}
window.addEventListener('keydown', hide, true);
window.addEventListener('pointerdown', hide, true);

// Shows the text by the element: above a small control, inside the bottom
// of a large one (the screen).
export function show_near(text, near) {
  if (!toast) return;
  // over a modal dialog, only what is inside it shows
  const home = (near && near.closest && near.closest('dialog[open]')) || document.body;
  if (toast.parentElement !== home) home.appendChild(toast);
  toast.textContent = text;
  toast.hidden = false;
  const r = near && near.getBoundingClientRect ? near.getBoundingClientRect() : null;
  const w = toast.offsetWidth, h = toast.offsetHeight, room = window.innerWidth;
  let left = 8, top = window.innerHeight - h - 48;
  if (r && r.width > 0) {
    left = Math.min(Math.max(r.left, 8), Math.max(room - w - 8, 8));
    top = r.height > 200 ? r.bottom - h - 8 : r.top - h - 6;
    if (top < 4) top = r.bottom + 6;
  }
  toast.style.left = left + 'px';
  toast.style.top = top + 'px';
  clearTimeout(timer);
  timer = setTimeout(function () { toast.hidden = true; }, 5000);
}

// Says the text and shows it by the element.
export function tell(text, near) {
  show_near(text, near);
  if (!region) return;
  region.textContent = '';
  // a fresh text is announced even when it repeats the last one
  setTimeout(function () { region.textContent = text; }, 50);
}
