#!/usr/bin/env bash
# Installs what is missing, builds Quillory (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF
cmake --build build-release -j"$(nproc)" --target quillory
exec ./build-release/quillory "$@"
