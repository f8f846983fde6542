#!/usr/bin/env bash
# Fails, naming them, when C++ files differ from what clang-format (Debian 12's) makes of them
# with the project's .clang-format. `clang-format -i <file>` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find apps bench classic core desktop tests tools \( -name '*.cpp' -o -name '*.h' \) | sort)
differ=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "These files differ from .clang-format (clang-format -i mends them):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
