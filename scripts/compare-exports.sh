#!/usr/bin/env bash
# Writes every format with a range of options through two builds of the program and compares the
# bytes, so that a change of structure can show it changed no output.
# usage: scripts/compare-exports.sh OLD NEW [TREE...]
#   OLD, NEW  two quillory executables
#   TREE      folders to list (default: a generated tree of 300 files, a small tree of awkward
#             names in an order that returns to a folder, and this repository's src/)
# Word and Excel files are compared part by part: their zip headers hold the time they were written.
# With --pdf-ignore-count, a PDF whose only differences are outline counts (and the offsets they
# move) counts as the same.
# Exit status: 0 when every output is the same, 1 otherwise.
set -euo pipefail

ignore_count=0
if [[ ${1:-} == --pdf-ignore-count ]]; then
    ignore_count=1
    shift
fi
if [[ $# -lt 2 ]]; then
    sed -n '4,11p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

trees=("$@")
if [[ ${#trees[@]} -eq 0 ]]; then
    /usr/bin/python3 "$here/bench/make_export_tree.py" "$work/generated" 300 >/dev/null
    awkward="$work/awkward"
    mkdir -p "$awkward/a/b" "$awkward/c" "$awkward/ünï cödé" "$awkward/d e"
    printf 'x\n' >"$awkward/a/x.txt"
    printf 'y\ty\r\n' >"$awkward/a/b/y.txt"
    printf 'z\fz\n' >"$awkward/c/z.c"
    printf 'int main() { return 0; } // ünï\n' >"$awkward/ünï cödé/main.cpp"
    printf 'شكرا Ελληνικά 中文 😀\n' >"$awkward/d e/mixed script.txt"
    printf '\x00\x01binary' >"$awkward/d e/blob.bin"
    : >"$awkward/empty.txt"
    trees=("$work/generated" "$awkward" "$here/src")
fi

# Each line: a format and its options.
cases=(
    "text"
    "text --tree"
    "text --no-contents"
    "text --names name"
    "rtf"
    "rtf --no-contents"
    "word"
    "word --no-contents"
    "excel"
    "excel --names name"
    "markdown"
    "markdown --tree"
    "markdown --no-contents"
    "html"
    "html --tree"
    "html --line-numbers --highlight"
    "html --no-contents"
    "html --page-per-file --names name"
    "pdf"
    "pdf --tree"
    "pdf --toc"
    "pdf --toc --highlight --line-numbers"
    "pdf --no-contents"
    "pdf --no-contents --toc --names name"
    "pdf --pages-per-sheet 2 --landscape"
    "pdf --pages-per-sheet 4 --paper letter --toc"
    "pdf --page-per-file --font-size 14"
)

# A PDF's text with the outline counts and the offsets they move taken out.
pdf_without_counts() {
    LC_ALL=C sed -E 's#/Count -?[0-9]+##g; /^[0-9]{10} [0-9]{5} [nf] ?$/d' "$1" |
        LC_ALL=C awk 'prev == "startxref" { prev = $0; next } { prev = $0; print }'
}

same_zip() {
    local a="$work/za" b="$work/zb"
    rm -rf "$a" "$b"
    mkdir -p "$a" "$b"
    (cd "$a" && unzip -q "$1") && (cd "$b" && unzip -q "$2") && diff -r "$a" "$b" >/dev/null &&
        [[ "$(unzip -Z1 "$1")" == "$(unzip -Z1 "$2")" ]]
}

differ=0
for tree in "${trees[@]}"; do
    for spec in "${cases[@]}"; do
        read -r -a args <<<"$spec"
        format=${args[0]}
        for which in old new; do
            program=$old
            [[ $which == new ]] && program=$new
            status=0
            "$program" --export "$format" "${args[@]:1}" --overwrite --output "$work/$which.out" "$tree" \
                >/dev/null 2>"$work/$which.err" || status=$?
            echo "$status" >"$work/$which.status"
        done
        label="$(basename "$tree"): $spec"
        if ! cmp -s "$work/old.status" "$work/new.status" || ! cmp -s "$work/old.err" "$work/new.err"; then
            echo "DIFFERS (status or messages)  $label"
            differ=1
        elif cmp -s "$work/old.out" "$work/new.out"; then
            echo "same     $label"
        elif [[ $format == word || $format == excel ]] && same_zip "$work/old.out" "$work/new.out"; then
            echo "same     $label (every part)"
        elif [[ $format == pdf && $ignore_count == 1 ]] &&
            cmp -s <(pdf_without_counts "$work/old.out") <(pdf_without_counts "$work/new.out"); then
            echo "same     $label (but outline counts)"
        else
            echo "DIFFERS  $label ($(cmp "$work/old.out" "$work/new.out" 2>&1 | head -1))"
            differ=1
        fi
    done
done
exit "$differ"
