#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test. Run as root from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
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

ctest --preset default -j "$(nproc)"
