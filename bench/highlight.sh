#!/usr/bin/env bash
# Syntax highlighting speed: MB/s on /usr/include/X11 (C headers) and on the 10,000-file export
# tree (text, Markdown, CSV and log files), each run RUNS times.
# usage: bench/highlight.sh [HIGHLIGHT_BENCH] [RUNS]   (defaults to a Release build in build-release)
default_runs=3
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
set -euo pipefail
program=${1:-}
runs=${2:-$default_runs}
if [[ -z $program ]]; then
    cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF >/dev/null
    cmake --build "$root/build-release" --target highlight_bench -j2 >/dev/null
    program=$root/build-release/bench/highlight_bench
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_export_tree.py" "$work/tree" 10000
for ((run = 1; run <= runs; run++)); do
    echo "run $run"
    "$program" /usr/include/X11 "$work/tree"
done
