#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test. Run as root from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(nproc)"
