#!/usr/bin/env bash
# Fails when a C or C++ file of the repository differs from what clang-format
# makes of it with the repository's .clang-format. Prints each such file and
# the command that formats it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then formatter=$candidate; break; fi
done
if [ -z "$formatter" ]; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)"
  exit 1
fi

# The repository's own files; outside a git checkout, every file under the tree
# except the build trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard \
    -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' '*.inl')
else
  mapfile -d '' files < <(find . -path ./build -prune -o -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.inl' \) \
    -print0)
fi

# clang-format names every file that differs in its warnings; files go in
# batches over all cores.
report=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 40 -P "$(nproc)" "$formatter" --dry-run -Werror 2>&1 >/dev/null || true)
mapfile -t bad < <(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ "${#bad[@]}" -ne 0 ]; then
  printf '%s\n' "${bad[@]}"
  echo "check-format: ${#bad[@]} file(s) differ from .clang-format; run: $formatter -i <file>"
  exit 1
fi
if printf '%s\n' "$report" | grep -q .; then
  printf '%s\n' "$report"
  echo "check-format: clang-format failed"
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
