// The SCORM 1.2 calls of a package that an LMS (Moodle) opened: the API
// object it provides on a parent window or on the opener. The challenge
// reports through it the activity's status (incomplete, then passed or
// failed) and its score. Outside an LMS there is no API and nothing is
// called: the page runs as the one-file page does.

let api = null;
let status = '';

// The nearest window up the frames, or up the opener's, that holds an API.
function find_api(start) {
  let win = start;
  for (let depth = 0; win && depth < 12; ++depth) {
    try {
      if (win.API && typeof win.API.LMSInitialize === 'function') return win.API;
    } catch (e) {
      return null;  // another site's window: not an LMS of ours
    }
    if (win.parent === win) break;
    win = win.parent;
  }
  return null;
}

function set(name, value) { api.LMSSetValue(name, String(value)); }

function finish() {
  if (!api) return;
  api.LMSFinish('');
  api = null;
}

// Looks for the LMS; with one, the attempt starts (incomplete, unless an
// earlier one passed or failed).
export function start() {
  api = (window.parent !== window ? find_api(window.parent) : null) || (window.opener ? find_api(window.opener) : null);
  if (!api) return false;
  if (String(api.LMSInitialize('')) !== 'true') {
    api = null;
    return false;
  }
  status = String(api.LMSGetValue('cmi.core.lesson_status') || '');
  if (status !== 'passed' && status !== 'failed' && status !== 'completed') {
    status = 'incomplete';
    set('cmi.core.lesson_status', status);
    api.LMSCommit('');
  }
  window.addEventListener('pagehide', finish);
  return true;
}

export function active() { return api !== null; }

// The student's name as the LMS has it ("Lima, Ana" reads "Ana Lima").
export function student_name() {
  if (!api) return '';
  const name = String(api.LMSGetValue('cmi.core.student_name') || '').trim();
  const comma = name.indexOf(',');
  return comma > 0 ? (name.slice(comma + 1).trim() + ' ' + name.slice(0, comma).trim()).trim() : name;
}

// The score of a right answer: 100 at the first attempt, 10 less for each
// wrong one before it, 50 at the least.
export function score_of(attempts) { return Math.max(50, 100 - 10 * (attempts - 1)); }
export const attempts_before_failed = 3;

// After each counted attempt: passed with its score when right; failed
// with 0 after three wrong ones, until a right one. A pass stays a pass.
export function report(right, attempts) {
  if (!api) return;
  if (right) {
    set('cmi.core.score.min', 0);
    set('cmi.core.score.max', 100);
    set('cmi.core.score.raw', score_of(attempts));
    status = 'passed';
    set('cmi.core.lesson_status', status);
  } else if (status !== 'passed' && attempts >= attempts_before_failed && status !== 'failed') {
    set('cmi.core.score.min', 0);
    set('cmi.core.score.max', 100);
    set('cmi.core.score.raw', 0);
    status = 'failed';
    set('cmi.core.lesson_status', status);
  } else {
    return;
  }
  api.LMSCommit('');
}
