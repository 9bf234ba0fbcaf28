// Inside the program's own scope (handed to the linker as --pre-js): the one
// piece of emscripten's runtime the page needs that it does not export. A
// start over drops the waits of the run before it.
Module.forget_waits = function () {
  Asyncify.currData = null;
  Asyncify.state = Asyncify.State.Normal;
};
