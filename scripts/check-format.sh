#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted with the project's .clang-format; prints the
# places that are not and fails. `clang-format-14 -i FILE` fixes a file.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r "$formatter" --dry-run --Werror
echo "check-format: every tracked C++ file is formatted"
