#!/usr/bin/env bash
# Fails when a source folder includes a header of a layer above it. Each layer may include its
# own headers and those of the layers listed for it.
set -euo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}
declare -A allowed=(
    [platform]="platform"
    [highlight]="highlight platform"
    [zip]="zip platform"
    [formats]="formats zip platform"
    [listing]="listing highlight platform"
    [core]="core platform"
    [folders]="folders core platform"
    [filelist]="filelist folders core platform"
    [export]="export highlight core platform"
    [window]="window highlight listing export filelist folders core platform"
    [app]="app window formats highlight listing export filelist folders core platform"
)
status=0
for dir in "$src"/*/; do
    layer=$(basename "$dir")
    if [ -z "${allowed[$layer]+x}" ]; then
        echo "$layer: a folder of src/ with no place among the layers"
        status=1
        continue
    fi
    while IFS= read -r line; do
        file=${line%%:*}
        target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
        if ! grep -qw -- "$target" <<<"${allowed[$layer]}"; then
            echo "${file#"$src"/}: $layer may not include from $target"
            status=1
        fi
    done < <(grep -HE '^#include "[^/"]+/' "$dir"*.cpp "$dir"*.h 2>/dev/null || true)
done
[ $status -eq 0 ] && echo "every include points down"
exit $status
