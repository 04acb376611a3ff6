#!/usr/bin/env bash
# Times the text export of a 10,000-file tree through the batch mode beside `tail -n +1` over the
# same files in the same order (median of several runs), and reports the peak memory of exports of
# a 1 MiB and a 1 GiB file. usage: bench/export_text.sh [QUILLORY] [RUNS]
# QUILLORY defaults to a Release build made in build-release. User and system times are printed too:
# on a shared machine they vary less than the wall-clock medians.
default_runs=7
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

/usr/bin/python3 "$here/make_export_tree.py" "$work/tree" 10000
echo "tree: $(find "$work/tree" -type f | wc -l) files, $(du -sh --apparent-size "$work/tree" | cut -f1)"

# The export's own order: the first line of every entry of an export without contents.
"$quillory" --export text --no-contents --output "$work/names.txt" "$work/tree"
awk 'NR % 3 == 1' "$work/names.txt" | tr -d '\r' >"$work/order.txt"
echo "entries: $(wc -l <"$work/order.txt")"

hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" \
    -n export "'$quillory' --export text --overwrite --output '$work/out.txt' '$work/tree'" \
    -n tail "xargs -d '\n' tail -n +1 <'$work/order.txt' >'$work/tail.txt'" >/dev/null
/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
e, t = r["export"]["median"], r["tail"]["median"]
print("median: export %.3f s, tail -n +1 %.3f s, ratio %.2f" % (e, t, e / t))
cpu = {k: v["user"] + v["system"] for k, v in r.items()}
print("cpu (user+sys, mean): export %.3f s, tail -n +1 %.3f s, ratio %.2f"
      % (cpu["export"], cpu["tail"], cpu["export"] / cpu["tail"]))
PY
echo "output: export $(stat -c %s "$work/out.txt") bytes, tail $(stat -c %s "$work/tail.txt") bytes"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
mkdir "$work/big"
head -c 1048576 /dev/urandom >"$work/big/one-mib.bin"
truncate -s 1G "$work/big/one-gib.bin"
echo "peak memory: tree $(peak "$quillory" --export text --overwrite --output /dev/null "$work/tree") KiB," \
    "1 MiB file $(peak "$quillory" --export text --overwrite --output /dev/null "$work/big/one-mib.bin") KiB," \
    "1 GiB file $(peak "$quillory" --export text --overwrite --output /dev/null "$work/big/one-gib.bin") KiB"
