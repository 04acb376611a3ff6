#!/usr/bin/env bash
# Installs what is missing, builds Quillory (Release) and starts it; its arguments go to the program.
# The test command goes through this same path with QUILLORY_BUILD_DIR naming its own build and
# QUILLORY_CMAKE_ARGS its settings (later -D options win), so a broken run command fails the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUILLORY_BUILD_DIR:-build-release}
# What is fetched and built is reported on stderr: stdout is the program's own.
{
    scripts/install-deps.sh build
    # shellcheck disable=SC2086 # the extra settings are words of their own
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF ${QUILLORY_CMAKE_ARGS:-}
    cmake --build "$build" -j"$(nproc)" --target quillory
} >&2
[[ $build == /* ]] || build=./$build
exec "$build/quillory" "$@"
