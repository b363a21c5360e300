#!/usr/bin/env bash
# Installs what is missing, builds, and runs the intro (options are passed on; see --help).
# The intro runs in the caller's folder, so relative output names land where the user is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target intro_executable)
exec "$root/build/default/host/intro" "$@"
