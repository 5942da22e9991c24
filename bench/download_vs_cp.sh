#!/usr/bin/env bash
# Times the whole road of a firmware download (a compressed package opened, the job built and
# spooled to a file port, the package closed) against one decode plus one write of the same
# package (its expansion into a file) and against cp of the expanded package, run by run, for
# packages of 8 MB and 64 MB. Each run's ratios compare neighbours in time, so that a machine
# shared with others still gives fair figures; the load average is printed at the start and the
# end. The road also reports its peak memory and its write counters (see DownloadRoad.cpp).
# Usage: bench/download_vs_cp.sh [build folder] [runs]
set -euo pipefail
build=${1:-"$(dirname "$0")/../build"}
runs=${2:-5}
road="$build/bench/download_road"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QZ_SYSTEM_ROOT="$work/root"
now() { date +%s%N; }
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

for megabytes in 8 64; do
  "$road" --make "$work/fw$megabytes.qzf" "$megabytes"
  mscompress "$work/fw$megabytes.qzf"
  packed="$work/fw$megabytes.qzf_"
  ratios="$work/ratios$megabytes"
  : >"$ratios"
  for run in $(seq "$runs"); do
    rm -f "$QZ_SYSTEM_ROOT/ports/LPT1.out" "$work/copy.bin" "$work/expanded.bin"
    start=$(now)
    report=$("$road" "$packed")
    road_ns=$(($(now) - start))
    start=$(now)
    "$road" --expand "$packed" "$work/expanded.bin" >/dev/null
    expand_ns=$(($(now) - start))
    start=$(now)
    cp "$work/fw$megabytes.qzf" "$work/copy.bin"
    cp_ns=$(($(now) - start))
    echo "$megabytes MB, run $run: download $((road_ns / 1000000)) ms, decode+write $((expand_ns / 1000000)) ms, cp $((cp_ns / 1000000)) ms ($report)"
    awk -v r="$road_ns" -v e="$expand_ns" -v c="$cp_ns" 'BEGIN { printf "%.3f %.3f\n", r / e, r / c }' >>"$ratios"
  done
  summary() { cut -d' ' -f"$1" "$ratios" | sort -n | awk '{ r[NR] = $1 } END { printf "best %.2f, median %.2f", r[1], r[int((NR + 1) / 2)] }'; }
  echo "$megabytes MB package ($(stat -c %s "$packed") bytes compressed): download / (decode+write) $(summary 1); download / cp $(summary 2)"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
