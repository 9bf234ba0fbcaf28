// ESLint's rules for the page's modules and scripts, and for its tests
// (run by tests/web_lint_test.sh in `make test`).
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['node_modules/'] },
  js.configs.recommended,
  {
    // the page's modules, bundled by the build
    files: ['*.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
    rules: {
      'no-unused-vars': ['error', { caughtErrors: 'none' }],
      'no-empty': ['error', { allowEmptyCatch: true }],
    },
  },
  {
    // inside emscripten's own scope
    files: ['program_pre.js'],
    languageOptions: { sourceType: 'script', globals: { Module: 'writable', Asyncify: 'readonly' } },
  },
  {
    files: ['sw-register.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    files: ['eslint.config.js', 'test/**/*.mjs'],
    languageOptions: { globals: globals.node },
  },
  {
    // what the tests run inside the page
    files: ['test/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
    rules: { 'no-unused-vars': ['error', { caughtErrors: 'none', ignoreRestSiblings: true }] },
  },
];
