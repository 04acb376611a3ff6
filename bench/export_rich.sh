#!/usr/bin/env bash
# Times the RTF, Word and Excel exports of a 10,000-file tree through the batch mode beside the
# text export (median of several runs) and reports each one's peak memory against the size of the
# exported text. usage: bench/export_rich.sh [QUILLORY] [RUNS]
# QUILLORY defaults to a Release build made in build-release.
default_runs=5
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

/usr/bin/python3 "$here/make_export_tree.py" "$work/tree" 10000
echo "tree: $(find "$work/tree" -type f | wc -l) files, $(du -sh --apparent-size "$work/tree" | cut -f1)"

run() { echo "'$quillory' --export $1 --overwrite --output '$work/out.$1' '$work/tree'"; }
hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" \
    -n text "$(run text)" -n rtf "$(run rtf)" -n word "$(run word)" -n excel "$(run excel)" >/dev/null
/usr/bin/python3 - "$work/times.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
goals = {"rtf": 2, "word": 2, "excel": 3}
for name in ("text", "rtf", "word", "excel"):
    goal = " (goal %.2f)" % goals[name] if name in goals else ""
    print("median %-5s %.3f s  (%.2f x text)%s" % (name, r[name], r[name] / r["text"], goal))
PY

text_size=$(stat -c %s "$work/out.text")
echo "exported text: $text_size bytes; memory goal: $(( (3 * text_size + 60 * 1048576) / 1024 )) KiB"
for f in text rtf word excel; do
    kib=$(/usr/bin/time -v "$quillory" --export "$f" --overwrite --output "$work/out.$f" "$work/tree" 2>&1 >/dev/null |
        awk -F': ' '/Maximum resident set size/ {print $2}')
    echo "peak $f: $kib KiB, output $(stat -c %s "$work/out.$f") bytes"
done
