// ESLint for the pages' script, its worklet, the web tests and the page's benchmark, run from
// the repository's root by scripts/lint_web.sh (which passes this file), so the paths start
// there.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    languageOptions: {ecmaVersion: 2022, sourceType: 'module'},
    rules: {
      eqeqeq: 'error',
      'no-var': 'error',
      'one-var': ['error', 'never'],
      'prefer-const': 'error',
    },
  },
  {
    files: ['web/**/*.js'],
    ignores: ['web/card_worklet.js'],
    // createStarfield: what the module's script (emscripten's, starfield.js) defines.
    languageOptions: {globals: {...globals.browser, createStarfield: 'readonly'}},
  },
  {files: ['web/card_worklet.js'], languageOptions: {globals: globals.audioWorklet}},
  // The tests run in node and hand functions to the page, which run there.
  {
    files: ['tests/web/**/*.mjs', 'bench/**/*.mjs'],
    languageOptions: {globals: {...globals.node, ...globals.browser}},
  },
];
