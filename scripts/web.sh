#!/usr/bin/env bash
# Builds the web page (the show and the module player, compiled to WebAssembly with Debian's
# emscripten) into build/web/site and serves it on http://127.0.0.1:8000 with Python's
# http.server until Ctrl+C. `scripts/web.sh --build-only` builds and exits.
# Installs the Debian packages that are missing first (as root; otherwise it says which).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --for-web
# Debian's emscripten finds its JavaScript parser (node-acorn) only through NODE_PATH when the
# machine's node is not Debian's own.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --preset web >/dev/null
cmake --build --preset web
site=build/web/site
echo "The page's files: $(du -cb "$site"/* | tail -1 | cut -f1) bytes in $site" >&2
[ "${1:-}" = "--build-only" ] && exit 0
port=8000
echo "The show:       http://127.0.0.1:$port/" >&2
echo "The player:     http://127.0.0.1:$port/player.html   (Ctrl+C stops the server)" >&2
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
