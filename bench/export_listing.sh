#!/usr/bin/env bash
# The PDF export of a 10,000-file tree (41 MB) through the batch mode beside `enscript | ps2pdf` on
# the same files in the same order (median of several runs; the goal is no slower, ideally 3x
# faster), with the PDF export's peak memory (goal: under 200 MiB); then the Markdown export beside
# the text export (goal: within 1.5x).
# usage: bench/export_listing.sh [QUILLORY] [RUNS]   (QUILLORY defaults to a Release build in build-release)
# enscript and ghostscript are not installed by scripts/install-deps.sh: apt-get install enscript ghostscript
default_runs=3
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

missing=()
for tool in enscript ps2pdf hyperfine pdfinfo; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x /usr/bin/time ]] || missing+=(/usr/bin/time)
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "missing: ${missing[*]}" >&2
    echo "install them with: apt-get install enscript ghostscript hyperfine poppler-utils time" >&2
    exit 1
fi

/usr/bin/python3 "$here/make_export_tree.py" "$work/tree" 10000
echo "tree: $(find "$work/tree" -type f | wc -l) files, $(du -sh --apparent-size "$work/tree" | cut -f1)"
# The files in the order the program lists them: the first of every three lines of a names-only
# text listing (name, underline, blank line).
"$quillory" --export text --no-contents --overwrite --output "$work/names.txt" "$work/tree"
tr -d '\r' <"$work/names.txt" | awk 'NR % 3 == 1' >"$work/files.txt"
echo "files listed: $(wc -l <"$work/files.txt")"

ours="'$quillory' --export pdf --overwrite --output '$work/ours.pdf' '$work/tree'"
ours_ppf="'$quillory' --export pdf --page-per-file --overwrite --output '$work/ours-ppf.pdf' '$work/tree'"
peer="enscript -q -p - \$(cat '$work/files.txt') | ps2pdf - '$work/peer.pdf'"
echo "ours:          $ours"
echo "ours per file: $ours_ppf"
echo "peer:          $peer"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/pdf.json" \
    -n ours "$ours" -n ours-ppf "$ours_ppf" -n peer "$peer" >/dev/null
/usr/bin/python3 - "$work/pdf.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
p = r["peer"]["median"]
for name in ("ours", "ours-ppf"):
    o = r[name]["median"]
    print("median: %-8s %.3f s, peer %.3f s, ratio %.2f (goal 1.00, ideally 0.33), %.1fx faster"
          % (name, o, p, o / p, p / o))
cpu = {k: v["user"] + v["system"] for k, v in r.items()}
print("cpu (user+sys, mean): ours %.3f s, ours-ppf %.3f s, peer %.3f s (the peer's two programs run at once in a pipe)"
      % (cpu["ours"], cpu["ours-ppf"], cpu["peer"]))
PY
for f in ours ours-ppf peer; do
    echo "$f.pdf: $(pdfinfo "$work/$f.pdf" | awk '/^Pages:/ {print $2}') pages, $(stat -c %s "$work/$f.pdf") bytes"
done
kib=$(/usr/bin/time -f %M "$quillory" --export pdf --overwrite --output "$work/ours.pdf" "$work/tree" 2>&1 >/dev/null |
    tail -1)
echo "peak memory of the PDF export: $kib KiB ($((kib / 1024)) MiB; goal under 200 MiB)"

text="'$quillory' --export text --overwrite --output '$work/out.txt' '$work/tree'"
markdown="'$quillory' --export markdown --overwrite --output '$work/out.md' '$work/tree'"
echo "text:     $text"
echo "markdown: $markdown"
hyperfine --warmup 2 --runs "$((runs * 3))" --export-json "$work/md.json" -n text "$text" -n markdown "$markdown" \
    >/dev/null
/usr/bin/python3 - "$work/md.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print("median: markdown %.3f s, text %.3f s, ratio %.2f (goal 1.50)" % (r["markdown"], r["text"], r["markdown"] / r["text"]))
PY
echo "output: markdown $(stat -c %s "$work/out.md") bytes, text $(stat -c %s "$work/out.txt") bytes"

# A fence is chosen from the bytes themselves: memory stays flat for any run of backticks.
head -c 104857600 /dev/zero | tr '\0' '`' >"$work/backticks.txt"
md_kib=$(/usr/bin/time -f %M "$quillory" --export markdown --overwrite --output "$work/ticks.md" "$work/backticks.txt" \
    2>&1 >/dev/null | tail -1)
echo "peak memory of the Markdown export of 100 MB of backticks: $md_kib KiB (goal: flat, as the text export)"
