// The program as the page's modules reach it: emscripten's module object
// for src/app/web_main.cpp (quirto.js of build/web/page/, made by the
// linker), and its start. Nothing else of the page is shared through it:
// what the program calls on the page is the one object `page` handed over
// at the start (see host.js), and the modules import each other for the rest.
import create_program from './quirto.js';

// Emscripten fills this object in: the program's exports (`_web_*`,
// `_main`), its memory views (HEAPU8, HEAP32, HEAPF64), stackSave,
// stackRestore, UTF8ToString and forget_waits (web/program_pre.js).
export const program = {};

// settings: emscripten's (wasmBinary, onRuntimeInitialized, onAbort) and
// `page`, what the program calls (Module.page in its EM_JS functions).
export function start(settings) {
  Object.assign(program, settings);
  return create_program(program);
}
