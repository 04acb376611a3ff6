# Shared start of the benchmark scripts: sourced with the script's arguments [QUILLORY] [RUNS]
# and the default number of runs in $default_runs. Sets here, root, quillory, runs and a scratch
# folder $work removed at exit. Without QUILLORY, a Release build is made in build-release.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
root=$(dirname "$here")
quillory=${1:-}
runs=${2:-$default_runs}
if [[ -z $quillory ]]; then
    cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF >/dev/null
    cmake --build "$root/build-release" --target quillory rebuild_bench -j2 >/dev/null
    quillory=$root/build-release/quillory
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
