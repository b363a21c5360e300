#!/usr/bin/env bash
# Runs the .clang-tidy checks over every source file of the project that the build compiles,
# and fails on any finding. Needs a configured build (BUILD, default build/ci) for its
# compile database.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build/ci}"
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json; configure first" >&2; exit 2; }
# The project's own files in the compile database (not generated ones).
mapfile -t files < <(git ls-files '*.cpp' | while read -r f; do
  grep -q "\"file\": \"$PWD/$f\"" "$build/compile_commands.json" && echo "$f"; done)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${files[@]}" >"$log" 2>&1 || true
findings=$(grep -E '(warning|error):' "$log" | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "tidy: $(echo "$findings" | wc -l) findings in ${#files[@]} files" >&2
  exit 1
fi
echo "tidy: no findings in ${#files[@]} files"
