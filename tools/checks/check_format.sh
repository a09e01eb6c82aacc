#!/usr/bin/env bash
# Every C++ file of the tree is formatted as the root's .clang-format says. Prints what is
# off and fails; `clang-format -i FILE` mends a file.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root"
find app bench common data engine net scenes server share tests tools -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 2>/dev/null |
  sort -z | xargs -0 -n 64 -P "${VELTARO_JOBS:-4}" clang-format --dry-run --Werror
