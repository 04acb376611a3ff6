#!/usr/bin/env bash
# The printed listing beside the tools people print code with.
# 1. The 10,000-file tree (41 MB): our text export, then PDFs with the outline and a table of
#    contents (goal: within 12x the text export), with highlighting too (goal: within 20x), each
#    PDF's size beside `enscript | ps2pdf` of the same files (goal: at most 1.25x), and the peak
#    memory of the fullest PDF (goal: under 200 MiB).
# 2. The program's own sources (C++, a few hundred files), where the peers finish in reasonable
#    time: highlighted PDFs from us, `a2ps | ps2pdf` and `enscript --color | ps2pdf`.
# usage: bench/print_listing.sh [QUILLORY] [RUNS]   (QUILLORY defaults to a Release build in build-release)
# The peers are not installed by scripts/install-deps.sh: apt-get install enscript a2ps ghostscript
default_runs=3
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

missing=()
for tool in enscript a2ps ps2pdf hyperfine pdfinfo; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x /usr/bin/time ]] || missing+=(/usr/bin/time)
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "missing: ${missing[*]}" >&2
    echo "install them with: apt-get install enscript a2ps ghostscript hyperfine poppler-utils time" >&2
    exit 1
fi
export QT_QPA_PLATFORM=offscreen

pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
size() { stat -c %s "$1"; }

/usr/bin/python3 "$here/make_export_tree.py" "$work/tree" 10000
echo "tree: $(find "$work/tree" -type f | wc -l) files, $(du -sh --apparent-size "$work/tree" | cut -f1)"
"$quillory" --export text --no-contents --overwrite --output "$work/names.txt" "$work/tree"
tr -d '\r' <"$work/names.txt" | awk 'NR % 3 == 1' >"$work/files.txt"

q="'$quillory' --overwrite"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/big.json" \
    -n text "$q --export text --output '$work/out.txt' '$work/tree'" \
    -n pdf "$q --export pdf --output '$work/plain.pdf' '$work/tree'" \
    -n pdf-toc "$q --export pdf --toc --output '$work/toc.pdf' '$work/tree'" \
    -n pdf-toc-highlight "$q --export pdf --toc --highlight --output '$work/hl.pdf' '$work/tree'" >/dev/null
echo "enscript | ps2pdf (one run; about 100 s)..."
start=$(date +%s.%N)
enscript -q -p - $(cat "$work/files.txt") 2>/dev/null | ps2pdf - "$work/peer.pdf"
peer_time=$(echo "$(date +%s.%N) - $start" | bc)
/usr/bin/python3 - "$work/big.json" "$peer_time" "$(size "$work/peer.pdf")" \
    "$(size "$work/plain.pdf")" "$(size "$work/toc.pdf")" "$(size "$work/hl.pdf")" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
peer_time, peer, plain, toc, hl = float(sys.argv[2]), *map(int, sys.argv[3:])
t = r["text"]
print("median: text %.3f s" % t)
print("median: pdf (outline) %.3f s, %.1fx the text export" % (r["pdf"], r["pdf"] / t))
print("median: pdf --toc %.3f s, %.1fx the text export (goal 12x)" % (r["pdf-toc"], r["pdf-toc"] / t))
print("median: pdf --toc --highlight %.3f s, %.1fx the text export (goal 20x)"
      % (r["pdf-toc-highlight"], r["pdf-toc-highlight"] / t))
print("enscript | ps2pdf: %.1f s, %d bytes" % (peer_time, peer))
for name, b in (("pdf", plain), ("pdf --toc", toc), ("pdf --toc --highlight", hl)):
    print("size: %-22s %d bytes, %.2fx enscript's (goal 1.25x)" % (name, b, b / peer))
PY
for f in plain toc hl peer; do echo "$f.pdf: $(pages "$work/$f.pdf") pages"; done
kib=$(/usr/bin/time -f %M "$quillory" --export pdf --toc --highlight --overwrite --output "$work/hl.pdf" \
    "$work/tree" 2>&1 >/dev/null | tail -1)
echo "peak memory of pdf --toc --highlight: $kib KiB ($((kib / 1024)) MiB; goal under 200 MiB)"

# The program's own sources.
find "$root/src" "$root/tests" -type f \( -name '*.cpp' -o -name '*.h' \) | sort >"$work/code.txt"
echo "code: $(wc -l <"$work/code.txt") files, $(cat $(cat "$work/code.txt") | wc -l) lines"
mkdir "$work/code"
n=0
while read -r f; do
    n=$((n + 1))
    cp "$f" "$work/code/$(printf %04d "$n")-$(basename "$f")"
done <"$work/code.txt"
ls "$work/code"/* >"$work/code-files.txt"
hyperfine --warmup 1 --runs 1 --export-json "$work/code.json" \
    -n quillory "$q --export pdf --highlight --toc --output '$work/c-ours.pdf' '$work/code'" \
    -n quillory-2up "$q --export pdf --highlight --toc --pages-per-sheet 2 --output '$work/c-ours2.pdf' '$work/code'" \
    -n a2ps "a2ps -q --toc -o - \$(cat '$work/code-files.txt') 2>/dev/null | ps2pdf - '$work/c-a2ps.pdf'" \
    -n enscript "enscript -q -G -E --color --toc -p - \$(cat '$work/code-files.txt') 2>/dev/null | ps2pdf - '$work/c-enscript.pdf'" \
    >/dev/null
/usr/bin/python3 - "$work/code.json" <<'PY'
import json, sys
for x in json.load(open(sys.argv[1]))["results"]:
    print("code: %-13s %.2f s" % (x["command"], x["median"]))
PY
for f in ours ours2 a2ps enscript; do
    echo "code: c-$f.pdf $(pages "$work/c-$f.pdf") sheets, $(size "$work/c-$f.pdf") bytes"
done
