#!/usr/bin/env bash
# Times the whole road of a firmware download (a compressed package opened, the job built and
# spooled to a file port, the package closed) against one decode plus one write of the same
# package (its expansion into a file) and against cp of the expanded package, run by run, for
# packages of 8 MB and 64 MB. Each run's ratios compare neighbours in time, so that a machine
# shared with others still gives fair figures: wall time, and CPU time (user + system), which a
# crowded machine disturbs less. The load average is printed at the start and the end. The road
# also reports its peak memory and its write counters (see DownloadRoad.cpp).
# Usage: bench/download_vs_cp.sh [build folder] [runs]
set -euo pipefail
build=${1:-"$(dirname "$0")/../build"}
runs=${2:-5}
road="$build/bench/download_road"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QZ_SYSTEM_ROOT="$work/root" QZ_SPOOLER_BACKEND=embedded
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

source "$(dirname "$0")/timing.sh"

for megabytes in 8 64; do
  "$road" --make "$work/fw$megabytes.qzf" "$megabytes"
  mscompress "$work/fw$megabytes.qzf"
  packed="$work/fw$megabytes.qzf_"
  "$road" "$packed" >/dev/null  # installs the printer, untimed: the runs only download
  ratios="$work/ratios$megabytes"
  : >"$ratios"
  for run in $(seq "$runs"); do
    rm -f "$QZ_SYSTEM_ROOT/ports/LPT1.out" "$work/copy.bin" "$work/expanded.bin"
    timed "$road" "$packed"
    road_wall=$wall road_cpu=$cpu report=$(cat "$work/out")
    timed "$road" --expand "$packed" "$work/expanded.bin"
    expand_wall=$wall expand_cpu=$cpu
    timed cp "$work/fw$megabytes.qzf" "$work/copy.bin"
    cp_wall=$wall cp_cpu=$cpu
    echo "$megabytes MB, run $run: download $(ms "$road_wall") ms (cpu $(ms "$road_cpu")), decode+write $(ms "$expand_wall") ms (cpu $(ms "$expand_cpu")), cp $(ms "$cp_wall") ms (cpu $(ms "$cp_cpu")); $report"
    awk -v r="$road_wall" -v e="$expand_wall" -v c="$cp_wall" -v rc="$road_cpu" -v ec="$expand_cpu" \
      'BEGIN { printf "%.3f %.3f %.3f\n", r / e, r / c, (ec > 0 ? rc / ec : 0) }' >>"$ratios"
  done
  summary() { ratio_summary "$ratios" "$1"; }
  echo "$megabytes MB package ($(stat -c %s "$packed") bytes compressed): download / (decode+write) wall $(summary 1), cpu $(summary 3); download / cp wall $(summary 2)"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
