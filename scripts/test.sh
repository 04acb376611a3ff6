#!/usr/bin/env bash
# Installs what is missing, builds Quillory with its tests and runs the whole suite through ctest:
# once in a plain debug build (then clang-tidy on src/), once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run. Between the two, the tests of the zip
# and document-writer libraries, which drive the deflate worker threads, run under ThreadSanitizer
# in a build of those libraries alone; a report fails the run there too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

# Without debug information: a third less compile time, and the sanitizer build below keeps it
# for the reports that need it.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DQUILLORY_WERROR=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# The program's code against .clang-tidy; any finding fails the run.
find src -name '*.cpp' | sort | xargs -P "$jobs" -n 8 clang-tidy -p build --quiet

# The deflate workers under ThreadSanitizer, through the zip and Word/Excel tests; the first report
# ends its test with a failure. The RTF tests run on one thread and are most of the time there.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_WERROR=ON -DQUILLORY_TSAN=ON
cmake --build build-tsan -j"$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 600 --exclude-regex '^RtfDocument\.'

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_WERROR=ON -DQUILLORY_SANITIZE=ON -DQUILLORY_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900
