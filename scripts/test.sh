#!/usr/bin/env bash
# Installs what is missing, builds Quillory and runs the whole suite through ctest, in four steps:
#  1. the program, built and started by the run command, and the benchmarks in a plain debug build,
#     where the Debian package and the window in a real X server are checked;
#  2. clang-tidy on src/;
#  3. the tests of the zip and document-writer libraries and of the PDF writer's file, which drive
#     the deflate worker threads, under ThreadSanitizer in a build of those libraries alone;
#  4. every test under AddressSanitizer, with the program's own code also under
#     UndefinedBehaviorSanitizer.
# Any failure, finding or sanitizer report fails the run. Each test runs once, in the build that
# can see the most of what it could get wrong.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

# Every build here is a unity build: a room's files compiled a few at a time, so Qt's and
# GoogleTest's headers are parsed and their templates compiled once for several files (a quarter less
# time). A file that leans on what another includes still fails in a developer's usual build.
unity=(-DCMAKE_UNITY_BUILD=ON)

# Without debug information: a third less compile time; the sanitizer builds keep it for their reports.
# The plain build is made by the run command itself, which configures, builds the program and starts
# it: here with --version, in this build's settings, so a run command that is broken fails the run.
plain=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DQUILLORY_WERROR=ON -DQUILLORY_TESTS=ON "${unity[@]}")
version=$(QUILLORY_BUILD_DIR=build QUILLORY_CMAKE_ARGS="${plain[*]}" scripts/run.sh --version)
if [[ $version != "quillory "[0-9]* ]]; then
    echo "scripts/run.sh --version printed '$version', not the program's version" >&2
    exit 1
fi
cmake --build build -j"$jobs" --target benchmarks
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600 --tests-regex '^(architecture|gui|package)\.'

# The program's code against .clang-tidy; any finding fails the run. Its compile commands come
# without the precompiled headers, which are GCC's and which clang cannot read. Checked a unity
# source at a time, Qt's headers are read and walked once for several files: 4 minutes become 1.
# Those sources lie in the build folder, so the configuration is named, and they include the
# program's files, which is what bugprone-suspicious-include is there to stop.
cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_WERROR=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DQUILLORY_BENCH=OFF -DQUILLORY_TESTS=OFF "${unity[@]}" >/dev/null
unity_sources=$(sed -n 's|^  "file": "\(.*/Unity/unity_[0-9]*_cxx\.cxx\)"$|\1|p' build-tidy/compile_commands.json | sort)
# No file of src/ may go unchecked because it is in no unity source.
unchecked=$(comm -23 <(find "$PWD/src" -name '*.cpp' | sort) \
    <(cat $unity_sources | sed -n 's/^#include "\(.*\.cpp\)"$/\1/p' | sort))
if [[ -n $unchecked ]]; then
    echo "Not in any unity source, so not checked by clang-tidy:" "$unchecked" >&2
    exit 1
fi
echo "$unity_sources" | xargs -P "$jobs" -n 1 clang-tidy -p build-tidy --quiet --config-file=.clang-tidy \
    --checks=-bugprone-suspicious-include --extra-arg=-Wno-unknown-warning-option

# The sanitizer builds keep line tables for their reports, not whole debug information, and link
# with gold: both a quarter less time for the same reports.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold
    -DQUILLORY_WERROR=ON)

# The deflate workers under ThreadSanitizer, through the zip, Word/Excel and PDF file tests; the
# first report ends its test with a failure. The RTF tests run on one thread and are most of the time there.
cmake -S . -B build-tsan "${sanitizer_flags[@]}" "${unity[@]}" -DQUILLORY_TSAN=ON
cmake --build build-tsan -j"$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 600 --exclude-regex '^RtfDocument\.'

# The package is the plain build's: the sanitizer build's program is no one's.
cmake -S . -B build-asan "${sanitizer_flags[@]}" "${unity[@]}" -DQUILLORY_SANITIZE=ON -DQUILLORY_BENCH=OFF
cmake --build build-asan -j"$jobs"
# A suppressed leak is not listed on standard error either: tests read the program's.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/support/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900 --exclude-regex '^(gui|architecture)\.'
