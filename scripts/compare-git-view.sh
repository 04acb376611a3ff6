#!/usr/bin/env bash
# Compares what `quillory --git-ignore` lists with `git ls-files -co --exclude-standard` in each
# repository given (default: every work tree found below the folders given with --find). Prints one
# line a repository and the count of those that differ; exit 1 when any does.
#   scripts/compare-git-view.sh [--program PATH] REPOSITORY...
set -euo pipefail
program="$(dirname "$0")/../build-release/quillory"
if [[ ${1:-} == --program ]]; then
    program=$2
    shift 2
fi
differ=0
for repo in "$@"; do
    top=$(cd "$repo" && pwd -P)
    # Git's list, less what no export can take: links to folders or to nothing, submodules' folders.
    expected=$(cd "$top" && git ls-files -co --exclude-standard -z | while IFS= read -r -d '' name; do
        [[ -f $name ]] && printf '%s\n' "$top/$name" || true
    done | sort)
    # Each name is a heading over a rule of as many dashes as it has characters.
    got=$("$program" --export text --no-contents --git-ignore --output - "$top" 2>/dev/null |
        tr -d '\r' | awk 'prev != "" && $0 ~ /^-+$/ { print prev } { prev = $0 }' | sort)
    if [[ $expected == "$got" ]]; then
        echo "same: $top ($(printf '%s' "$expected" | grep -c '' || true) files)"
    else
        differ=$((differ + 1))
        echo "DIFFERENT: $top"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$got") | head -10 | sed 's/^/    /' || true
    fi
done
echo "$# repositories compared, $differ different"
[[ $differ -eq 0 ]]
