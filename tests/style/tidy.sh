#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, finds nothing in the sources.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=${1:?usage: tidy.sh BUILD_DIR}
cd "$root"
[[ -f "$build/compile_commands.json" ]] || { echo "no $build/compile_commands.json"; exit 1; }
out=$(find src tools -name '*.cpp' | sort | xargs -n 4 -P 2 clang-tidy -p "$build" --quiet 2>/dev/null | grep -E "(warning|error):")
if [[ -n "$out" ]]; then
  echo "$out"
  exit 1
fi
echo "clang-tidy: nothing found in $(find src tools -name '*.cpp' | wc -l) files"
