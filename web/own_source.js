// The one-file page's own text, kept before any other module changes the
// page: "Pacote SCORM" puts the page, with a lesson in it, in a package. The
// site's page, whose program is in files of its own, keeps nothing.
const block = document.getElementById('quirto-wasm');
export const own_source = block ? '<!doctype html>\n' + document.documentElement.outerHTML + '\n' : null;
