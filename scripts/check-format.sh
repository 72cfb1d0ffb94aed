#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted by the repository's .clang-format; lists the
# files that are not and fails. scripts/format.sh formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
# The same clang-format every time: another version formats some lines differently.
clang_format="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}"
if [ -z "$clang_format" ]; then
  echo "check-format: clang-format-14 is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
  if ! "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ "${#bad[@]}" -gt 0 ]; then
  printf 'check-format: not formatted: %s\n' "${bad[@]}" >&2
  echo "check-format: ${#bad[@]} of ${#files[@]} files; scripts/format.sh formats them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
