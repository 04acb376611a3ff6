#!/usr/bin/env bash
# The headline: the whole batch command that lists every file of a tree by name (the walk, the
# rebuild and the writing of the listing) beside `find` printing every file's mode and path, on
# trees of 10,000 files in 1,000 folders and 100,000 files in 10,000 folders; the goal is 2x.
# Below it, the rebuild alone (bench/rebuild_bench.cpp, with the window's event-loop yield).
# usage: bench/rebuild.sh [QUILLORY] [RUNS]   (QUILLORY defaults to a Release build in build-release)
default_runs=9
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench=$(dirname "$quillory")/bench/rebuild_bench

for size in "10000 1000" "100000 10000"; do
    read -r files folders <<<"$size"
    tree=$work/tree-$files
    /usr/bin/python3 "$here/make_tree.py" "$tree" "$files" "$folders"
    ours="'$quillory' --export text --no-contents --overwrite --output '$work/names.txt' '$tree'"
    peer="find '$tree' -type f -printf '%M %p\\n' >'$work/find.txt'"
    eval "$ours" || true
    echo "tree: $files files in $folders folders; $(($(wc -l <"$work/names.txt") / 3)) entries listed"
    echo "  ours: $ours"
    echo "  peer: $peer"
    hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" -n ours "$ours" -n peer "$peer" >/dev/null
    /usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
o, p = r["ours"]["median"], r["peer"]["median"]
print("  median: ours %.3f s, peer %.3f s, ratio %.2f (goal 2.00)" % (o, p, o / p))
PY
    "$bench" "$tree" | sed 's/^/  rebuild alone: /'
done
