#!/usr/bin/env bash
# Times the whole road of a firmware download (a compressed package opened, the job built and
# spooled to a file port) against cp of the expanded package, in one run, for packages of 8 MB
# and 64 MB, and reports each one's peak memory. Usage: bench/download_vs_cp.sh [build folder]
set -euo pipefail
build=${1:-"$(dirname "$0")/../build"}
road="$build/bench/download_road"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QZ_SYSTEM_ROOT="$work/root" QZ_SPOOLER_BACKEND=embedded
now() { date +%s%N; }

for megabytes in 8 64; do
  "$road" --make "$work/fw$megabytes.qzf" "$megabytes"
  mscompress "$work/fw$megabytes.qzf"
  packed="$work/fw$megabytes.qzf_"
  best_road=0
  best_cp=0
  for run in 1 2 3; do
    rm -f "$QZ_SYSTEM_ROOT/ports/LPT1.out" "$work/copy.bin"
    start=$(now)
    report=$("$road" "$packed")
    road_ns=$(($(now) - start))
    start=$(now)
    cp "$work/fw$megabytes.qzf" "$work/copy.bin"
    cp_ns=$(($(now) - start))
    echo "$megabytes MB, run $run: download $((road_ns / 1000000)) ms ($report), cp $((cp_ns / 1000000)) ms"
    ((best_road == 0 || road_ns < best_road)) && best_road=$road_ns
    ((best_cp == 0 || cp_ns < best_cp)) && best_cp=$cp_ns
  done
  packed_size=$(stat -c %s "$packed")
  awk -v m="$megabytes" -v r="$best_road" -v c="$best_cp" -v p="$packed_size" \
    'BEGIN { printf "%d MB package (%.1f MB compressed): best download %.1f ms, cp %.1f ms, ratio %.2f\n", m, p / 1048576, r / 1e6, c / 1e6, r / c }'
done
