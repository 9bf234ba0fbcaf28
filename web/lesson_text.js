// The texts the page makes of a lesson: its link, the code that embeds it in
// another page, and the names of the files it saves. Knows nothing of the
// page, so Node.js tests it.

// The page's address with the lesson's pairs as its fragment, in place of
// any fragment or query the address had.
export function lesson_link(address, pairs) {
  return address.split('#')[0].split('?')[0] + '#' + pairs;
}

// An <iframe> of the link, for a course page (Moodle, Google Classroom).
export function embed_code(link) {
  return '<iframe src="' + link.replace(/&/g, '&amp;').replace(/"/g, '&quot;') +
    '" width="800" height="600" style="border:0" allow="fullscreen; autoplay" title="Quirto"></iframe>';
}

// A local time as the saved files' names carry it: 2027-01-03-093005.
export function stamp(d) {
  function two(n) { return (n < 10 ? '0' : '') + n; }
  return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + '-' + two(d.getHours()) +
    two(d.getMinutes()) + two(d.getSeconds());
}

// The names "Salvar aula", "Dados" and "Imagem" save under.
export const file_names = {
  lesson: (d) => 'aula-' + stamp(d) + '.quirto',
  data: (d) => 'quirto-dados-' + stamp(d) + '.csv',
  image: (d) => 'quirto-tela-' + stamp(d) + '.png',
  scorm: (d) => 'quirto-scorm-' + stamp(d) + '.zip',
};
