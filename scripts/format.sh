#!/usr/bin/env bash
# Formats every C++ source of the project with clang-format 14 and the committed .clang-format.
#   scripts/format.sh            rewrites the files that are not formatted
#   scripts/format.sh --check    changes nothing; lists what is not formatted and fails
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format) ||
  { echo "format: clang-format 14 is missing (apt-get install clang-format)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  if ! "$format" --dry-run --Werror "${files[@]}"; then
    echo "format: not formatted as .clang-format says; scripts/format.sh fixes it" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files formatted as .clang-format says"
else
  "$format" -i "${files[@]}"
fi
