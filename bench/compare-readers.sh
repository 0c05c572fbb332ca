#!/usr/bin/env bash
# Times `rtfconv --to text` beside the other RTF readers a Linux user may have
# (unrtf, pandoc, abiword, soffice: whichever are installed) on the same
# files, with hyperfine. Usage: bench/compare-readers.sh [FILE.rtf ...]
# Without files it makes a 1 MB and a 10 MB document with bench/make-rtf.py.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v hyperfine >/dev/null || { echo "hyperfine is not installed (apt-get install hyperfine)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=("$@")
if ((${#files[@]} == 0)); then
  bench/make-rtf.py "$work/1mb.rtf" 1000000
  bench/make-rtf.py "$work/10mb.rtf" 10000000
  files=("$work/1mb.rtf" "$work/10mb.rtf")
fi
for file in "${files[@]}"; do
  commands=("build/bin/rtfconv --to text '$file' /dev/null")
  command -v unrtf >/dev/null && commands+=("unrtf --text '$file' > /dev/null")
  command -v pandoc >/dev/null && commands+=("pandoc -f rtf -t plain '$file' -o /dev/null")
  command -v abiword >/dev/null && commands+=("abiword --to=txt --to-name='$work/out.txt' '$file'")
  command -v soffice >/dev/null && commands+=("soffice --headless --convert-to txt --outdir '$work' '$file'")
  echo "== $file ($(stat -c %s "$file") bytes)"
  hyperfine --warmup 1 --runs 5 "${commands[@]}"
done
