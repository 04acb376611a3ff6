#!/usr/bin/env bash
# What the walk's selection options cost.
# 1. A Git repository of 100,000 files whose .gitignore hides a tenth of them: a names-only listing
#    with --git-ignore beside `git ls-files -co --exclude-standard` plus our names-only listing
#    without the option (goal: within 1.5x that sum).
# 2. The 10,000-file tree: a listing with contents, with --exclude (patterns that match nothing, so
#    the same files are listed) and with --skip-binary (goal: each under 10% more).
# usage: bench/select_listing.sh [QUILLORY] [RUNS]   (QUILLORY defaults to a Release build in build-release)
default_runs=5
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
for tool in git hyperfine; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install git hyperfine)" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen HOME="$work/home" GIT_CONFIG_NOSYSTEM=1
mkdir -p "$HOME"

repo="$work/repo"
/usr/bin/python3 - "$repo" <<'PY'
import os, sys
root = sys.argv[1]
for f in range(1000):
    folder = os.path.join(root, "pkg%03d" % (f // 50), "mod%04d" % f)
    os.makedirs(folder)
    for i in range(100):
        # every tenth file is build output the .gitignore hides
        name = "out%02d.tmp" % i if i % 10 == 9 else "file%02d.c" % i
        with open(os.path.join(folder, name), "w") as out:
            out.write("int f%d_%d;\n" % (f, i))
with open(os.path.join(root, ".gitignore"), "w") as out:
    out.write("*.tmp\n")
PY
git -C "$repo" init -q
git -C "$repo" add .
git -C "$repo" -c user.name=b -c user.email=b@b commit -q -m tree
echo "repository: $(find "$repo" -type f -not -path '*/.git/*' | wc -l) files, $(git -C "$repo" ls-files -co --exclude-standard | wc -l) listed by git"

q="'$quillory' --export text --no-contents --overwrite"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/git.json" \
    -n git "git -C '$repo' ls-files -co --exclude-standard >/dev/null" \
    -n names "$q --output '$work/names.txt' '$repo'" \
    -n names-git "$q --git-ignore --output '$work/names-git.txt' '$repo'" >/dev/null
echo "listed with --git-ignore: $(($(wc -l <"$work/names-git.txt") / 3)) files"
/usr/bin/python3 - "$work/git.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
base = r["git"] + r["names"]
print("median: git ls-files %.3f s, names-only %.3f s, names-only --git-ignore %.3f s" % (r["git"], r["names"], r["names-git"]))
print("ratio: --git-ignore / (git ls-files + names-only) = %.2f (goal 1.50)" % (r["names-git"] / base))
PY

/usr/bin/python3 "$here/make_export_tree.py" "$work/tree" 10000
q="'$quillory' --export text --overwrite --output '$work/out.txt'"
hyperfine --warmup 1 --runs "$runs" --export-json "$work/sel.json" \
    -n contents "$q '$work/tree'" \
    -n exclude "$q --exclude node_modules --exclude '*.o' --exclude 'build/' --exclude 'src/**/gen' '$work/tree'" \
    -n skip-binary "$q --skip-binary '$work/tree'" >/dev/null
/usr/bin/python3 - "$work/sel.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
c = r["contents"]
print("median: listing with contents %.3f s" % c)
for k in ("exclude", "skip-binary"):
    print("median: with --%s %.3f s, +%.1f%% (goal under 10%%)" % (k, r[k], 100 * (r[k] / c - 1)))
PY
