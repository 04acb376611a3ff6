#!/usr/bin/env bash
# The HTML export of the 10,000-file tree beside the text export (goal: within 1.5x), and with
# --highlight (goal: within 2x), with the HTML exports' peak memory on a 1 GiB file (goal: flat, as
# the text export's).
# usage: bench/html_listing.sh [QUILLORY] [RUNS]   (QUILLORY defaults to a Release build in build-release)
default_runs=5
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
command -v hyperfine >/dev/null || { echo "missing: hyperfine (apt-get install hyperfine)" >&2; exit 1; }

/usr/bin/python3 "$here/make_export_tree.py" "$work/tree" 10000
echo "tree: $(find "$work/tree" -type f | wc -l) files, $(du -sh --apparent-size "$work/tree" | cut -f1)"
q="'$quillory' --overwrite"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/html.json" \
    -n text "$q --export text --output '$work/out.txt' '$work/tree'" \
    -n html "$q --export html --output '$work/out.html' '$work/tree'" \
    -n html-highlight "$q --export html --highlight --output '$work/out-hl.html' '$work/tree'" >/dev/null
/usr/bin/python3 - "$work/html.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
t = r["text"]
print("median: text %.3f s, html %.3f s (%.2fx, goal 1.5x), html --highlight %.3f s (%.2fx, goal 2x)"
      % (t, r["html"], r["html"] / t, r["html-highlight"], r["html-highlight"] / t))
PY
echo "sizes: text $(stat -c %s "$work/out.txt") bytes, html $(stat -c %s "$work/out.html") bytes"

/usr/bin/python3 - "$work/huge.txt" <<'PY'
import sys
line = b"0123456789 abcdefghijklmnopqrstuvwxyz <tag> & \"quoted\" ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789\n"
with open(sys.argv[1], "wb") as out:
    block = line * (1 << 20 // len(line) + 1)
    while out.tell() < 1 << 30:
        out.write(block)
PY
for export in text html "html --highlight"; do
    # shellcheck disable=SC2086 # the format and its option are two words
    kib=$(/usr/bin/time -f %M "$quillory" --export $export --overwrite --output "$work/huge.out" \
        "$work/huge.txt" 2>&1 >/dev/null | tail -1)
    echo "peak memory of the $export export of a 1 GiB file: $kib KiB ($((kib / 1024)) MiB)"
done
