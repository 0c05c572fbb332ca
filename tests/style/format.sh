#!/usr/bin/env bash
# The sources are formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/../.."
find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror
echo "formatted: $(find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | wc -l) files"
