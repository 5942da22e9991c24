#!/usr/bin/env bash
# Times a 64 MB raw job written in 512-byte blocks through the embedded spooler against cp of the
# same bytes, run by run, and prints the best and the median of the runs' ratios (neighbours in
# time, so that a machine shared with others still gives fair figures) with the load average at
# the start and the end. Usage: bench/spool_vs_cp.sh [build folder] [runs]
set -euo pipefail
build=${1:-"$(dirname "$0")/../build"}
runs=${2:-7}
spool="$build/bench/spool_file"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QZ_SYSTEM_ROOT="$work/root"
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/job.bin"
cat "$work/job.bin" >/dev/null  # both read from the page cache
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

now() { date +%s%N; }
ratios="$work/ratios"
: >"$ratios"
for run in $(seq "$runs"); do
  rm -f "$QZ_SYSTEM_ROOT/ports/LPT1.out" "$work/copy.bin"
  start=$(now)
  report=$("$spool" "$work/job.bin")
  spool_ns=$(($(now) - start))
  cmp -s "$work/job.bin" "$QZ_SYSTEM_ROOT/ports/LPT1.out" || { echo "port bytes differ" >&2; exit 1; }
  start=$(now)
  cp "$work/job.bin" "$work/copy.bin"
  cp_ns=$(($(now) - start))
  echo "run $run: spooler $((spool_ns / 1000000)) ms ($report), cp $((cp_ns / 1000000)) ms"
  awk -v s="$spool_ns" -v c="$cp_ns" 'BEGIN { printf "%.3f\n", s / c }' >>"$ratios"
done
sort -n "$ratios" | awk '{ r[NR] = $1 } END {
  printf "spooler / cp over %d runs: best %.2f, median %.2f\n", NR, r[1], r[int((NR + 1) / 2)] }'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
