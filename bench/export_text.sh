#!/usr/bin/env bash
# The headline: the whole batch text export of a 10,000-file tree (41 MB) beside the shell pipeline
# that does the same work, `find | sort | xargs tail -n +1` (median of several runs; the goal is
# 1.5x). Then the peak memory of exports of a 1 MiB and a 1 GiB file.
# usage: bench/export_text.sh [QUILLORY] [RUNS]   (QUILLORY defaults to a Release build in build-release)
# User and system times are printed too: on a shared machine they vary less than the wall clock.
default_runs=9
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

/usr/bin/python3 "$here/make_export_tree.py" "$work/tree" 10000
echo "tree: $(find "$work/tree" -type f | wc -l) files, $(du -sh --apparent-size "$work/tree" | cut -f1)"
ours="'$quillory' --export text --overwrite --output '$work/out.txt' '$work/tree'"
peer="find '$work/tree' -type f | sort | xargs -d '\\n' tail -n +1 >'$work/tail.txt'"
echo "ours: $ours"
echo "peer: $peer"
hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" -n ours "$ours" -n peer "$peer" >/dev/null
/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
o, p = r["ours"]["median"], r["peer"]["median"]
print("median: ours %.3f s, peer %.3f s, ratio %.2f (goal 1.50)" % (o, p, o / p))
cpu = {k: v["user"] + v["system"] for k, v in r.items()}
print("cpu (user+sys, mean): ours %.3f s, peer %.3f s, ratio %.2f" % (cpu["ours"], cpu["peer"], cpu["ours"] / cpu["peer"]))
PY
echo "output: ours $(stat -c %s "$work/out.txt") bytes, peer $(stat -c %s "$work/tail.txt") bytes"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
mkdir "$work/big"
head -c 1048576 /dev/urandom >"$work/big/one-mib.bin"
truncate -s 1G "$work/big/one-gib.bin"
echo "peak memory: tree $(peak "$quillory" --export text --overwrite --output /dev/null "$work/tree") KiB," \
    "1 MiB file $(peak "$quillory" --export text --overwrite --output /dev/null "$work/big/one-mib.bin") KiB," \
    "1 GiB file $(peak "$quillory" --export text --overwrite --output /dev/null "$work/big/one-gib.bin") KiB"
