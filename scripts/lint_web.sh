#!/usr/bin/env bash
# Lints the pages' script (web/*.js), the web tests and the page's benchmark with ESLint, and
# checks their format with Prettier (`--fix` rewrites them instead). Both come from npm, pinned
# in tests/web/package-lock.json, and are installed there when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
tools=tests/web/node_modules/.bin
if [ ! -x "$tools/eslint" ] || [ ! -x "$tools/prettier" ]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi
files=(web/*.js tests/web/*.mjs tests/web/*.js bench/*.mjs)
if [ "${1:-}" = "--fix" ]; then
  "$tools/prettier" --config tests/web/prettier.config.json --log-level warn --write "${files[@]}"
  "$tools/eslint" --config tests/web/eslint.config.js --fix "${files[@]}"
else
  "$tools/prettier" --config tests/web/prettier.config.json --check "${files[@]}"
  "$tools/eslint" --config tests/web/eslint.config.js --max-warnings 0 "${files[@]}"
fi
echo "lint_web: ${#files[@]} files lint and format cleanly"
