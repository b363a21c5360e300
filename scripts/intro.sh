#!/usr/bin/env bash
# Installs what is missing, builds, and runs the intro (options are passed on; see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target intro_executable
exec build/default/host/intro "$@"
