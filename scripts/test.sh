#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test. Run as root from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Every include points down a layer (ARCHITECTURE.md, section 2).
python3 scripts/check-includes.py

cmake --preset default
cmake --build --preset default -j "$(nproc)"

# The fuzzers, built with clang, each run briefly over its seed corpus: they keep building and
# the decoders meet the corpus without a sanitizer report.
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)" --target szdd_fuzzer inf_fuzzer
for fuzzer in szdd inf; do
  found=$(mktemp -d)
  "build-fuzz/fuzz/${fuzzer}_fuzzer" "$found" "fuzz/corpus/$fuzzer" -max_total_time=15 2>&1 | tail -n 1
  rm -rf "$found"
done

# ThreadSanitizer over the suites whose code runs on several threads: the class library's worker
# thread, the download worker (also behind qzutil, whose main thread serves it), the spooler's job
# queue and its settings-change broadcast, and a file queue closed by one thread while another
# commits it. Thread leaks are not reported: these suites fork processes that end with _exit while
# the parent still holds finished queue carriers it joins only later, and a child would count
# those as its own. The suites run under the Japanese locale that ctest gives every test
# (tests/CMakeLists.txt).
threaded=(tests/classlib/classlib_tests tests/updater/updater_tests
  tests/platform/spooler/spooler_tests tests/platform/setupapi/setupapi_tests tests/cli/cli_tests)
cmake --preset tsan
cmake --build --preset tsan -j "$(nproc)" --target "${threaded[@]##*/}"
for suite in "${threaded[@]}"; do
  LC_ALL=ja_JP.UTF-8 TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:report_thread_leaks=0" \
    "build-tsan/$suite" --gtest_brief=1
done

# AddressSanitizer and UndefinedBehaviorSanitizer over every test.
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"

ctest --preset default -j "$(nproc)"

# The Debian packages: built, unpacked, their file lists checked and the unpacked programs run.
scripts/check-packages.sh build
