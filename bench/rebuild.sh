#!/usr/bin/env bash
# Times the combined-list rebuild of synthetic trees (10,000 files in 1,000 folders and 100,000
# files in 10,000 folders), whole process included, beside `find TREE -type f -printf '%M %p\n'`,
# which also looks at every file's attributes: the rebuild alone (bench/rebuild_bench.cpp, with the
# window's event-loop yield) and the batch text export without contents (rebuild plus writing the
# names). The commands run alternately, after one warm-up round, and the medians are compared.
# usage: bench/rebuild.sh [QUILLORY] [RUNS]   (QUILLORY defaults to a Release build in build-release)
default_runs=9
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench=$(dirname "$quillory")/bench/rebuild_bench

for size in "10000 1000" "100000 10000"; do
    read -r files folders <<<"$size"
    tree=$work/tree-$files
    /usr/bin/python3 "$here/make_tree.py" "$tree" "$files" "$folders"
    "$quillory" --export text --no-contents --overwrite --output "$work/names.txt" "$tree" || true
    entries=$(($(wc -l <"$work/names.txt") / 3))
    echo "tree: $files files in $folders folders; $entries entries exported"
    "$bench" "$tree"
    /usr/bin/python3 - "$runs" "$quillory" "$tree" "$work/out.txt" "$bench" <<'PY'
import statistics, subprocess, sys, time
runs, quillory, tree, out, bench = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
commands = {
    "rebuild": [bench, tree],
    "batch export": [quillory, "--export", "text", "--no-contents", "--overwrite", "--output", out, tree],
    "find": ["find", tree, "-type", "f", "-printf", "%M %p\n"],
}
times = {name: [] for name in commands}
for i in range(runs + 1):
    for name, command in commands.items():
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=False)
        if i > 0:  # the first round warms the caches
            times[name].append(time.perf_counter() - start)
f = statistics.median(times["find"])
for name in commands:
    m = statistics.median(times[name])
    print("  median of %d: %-12s %.3f s  (%.2f x find)" % (runs, name, m, m / f))
PY
done
