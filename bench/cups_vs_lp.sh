#!/usr/bin/env bash
# Times a 64 MB raw job written in 512-byte blocks through the CUPS spooler against `lp -o raw`
# of the same file, in one run, against a private scheduler (the queue is disabled, so both
# measure handing the whole job to the scheduler; each job is cancelled after it is timed).
# Usage: bench/cups_vs_lp.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
spool="$build/bench/spool_file"
source "$here/private-cupsd.sh"
work=$(mktemp -d /tmp/qz-bench-XXXXXX)
trap 'stop_private_cupsd; rm -rf "$work"' EXIT
start_private_cupsd "$work/cups"

export QZ_SYSTEM_ROOT="$work/root" QZ_SPOOLER_BACKEND=cups
mkdir -p "$QZ_SYSTEM_ROOT"
printf '[Ports]\r\nLPT1:=socket://127.0.0.1:9\r\n' >"$QZ_SYSTEM_ROOT/system.ini"
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/job.bin"
cat "$work/job.bin" >/dev/null  # both read from the page cache
"$spool" /dev/null >/dev/null   # installs the queue Bench_Printer
cupsdisable Bench_Printer

now() { date +%s%N; }
best_ours=0
best_lp=0
for run in 1 2 3 4 5; do
  start=$(now)
  "$spool" "$work/job.bin" >/dev/null
  ours_ns=$(($(now) - start))
  cancel -a Bench_Printer
  start=$(now)
  lp -d Bench_Printer -o raw "$work/job.bin" >/dev/null
  lp_ns=$(($(now) - start))
  cancel -a Bench_Printer
  echo "run $run: CUPS spooler $((ours_ns / 1000000)) ms, lp -o raw $((lp_ns / 1000000)) ms"
  ((best_ours == 0 || ours_ns < best_ours)) && best_ours=$ours_ns
  ((best_lp == 0 || lp_ns < best_lp)) && best_lp=$lp_ns
done
awk -v s="$best_ours" -v c="$best_lp" \
  'BEGIN { printf "best of 5: CUPS spooler %.1f ms, lp -o raw %.1f ms, ratio %.2f\n", s / 1e6, c / 1e6, s / c }'
