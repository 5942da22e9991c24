#!/usr/bin/env bash
# Times a 64 MB raw job written in 512-byte blocks through the embedded spooler against cp of the
# same bytes, in one run, and prints the ratio. Usage: bench/spool_vs_cp.sh [build folder]
set -euo pipefail
build=${1:-"$(dirname "$0")/../build"}
spool="$build/bench/spool_file"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QZ_SYSTEM_ROOT="$work/root" QZ_SPOOLER_BACKEND=embedded
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/job.bin"
cat "$work/job.bin" >/dev/null  # both read from the page cache

now() { date +%s%N; }
best_spool=0
best_cp=0
for run in 1 2 3 4 5; do
  rm -f "$QZ_SYSTEM_ROOT/ports/LPT1.out" "$work/copy.bin"
  start=$(now)
  report=$("$spool" "$work/job.bin")
  spool_ns=$(($(now) - start))
  cmp -s "$work/job.bin" "$QZ_SYSTEM_ROOT/ports/LPT1.out" || { echo "port bytes differ" >&2; exit 1; }
  start=$(now)
  cp "$work/job.bin" "$work/copy.bin"
  cp_ns=$(($(now) - start))
  echo "run $run: spooler $((spool_ns / 1000000)) ms ($report), cp $((cp_ns / 1000000)) ms"
  ((best_spool == 0 || spool_ns < best_spool)) && best_spool=$spool_ns
  ((best_cp == 0 || cp_ns < best_cp)) && best_cp=$cp_ns
done
awk -v s="$best_spool" -v c="$best_cp" \
  'BEGIN { printf "best of 5: spooler %.1f ms, cp %.1f ms, ratio %.2f\n", s / 1e6, c / 1e6, s / c }'
