#!/usr/bin/env bash
# Before the web tests: the page built (scripts/web.sh --build-only) and the browser driver
# installed from package-lock.json. Skipped (exit 77) when emscripten or npm is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
for tool in emcc node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/deps.sh --for-tests installs it)"
    exit 77
  fi
done
scripts/web.sh --build-only
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi
