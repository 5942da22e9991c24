#!/usr/bin/env bash
# Times a 64 MB raw job written in 512-byte blocks through the embedded spooler against cp of the
# same bytes, run by run, and prints the best and the median of the runs' ratios (neighbours in
# time, so that a machine shared with others still gives fair figures), for wall time and for
# CPU time (user + system), which a crowded machine disturbs less, with the load average at the
# start and the end. Usage: bench/spool_vs_cp.sh [build folder] [runs]
set -euo pipefail
build=${1:-"$(dirname "$0")/../build"}
runs=${2:-7}
spool="$build/bench/spool_file"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QZ_SYSTEM_ROOT="$work/root" QZ_SPOOLER_BACKEND=embedded
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/job.bin"
cat "$work/job.bin" >/dev/null  # both read from the page cache
"$spool" /dev/null >/dev/null  # installs the printer, untimed: the runs only print
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

source "$(dirname "$0")/timing.sh"

ratios="$work/ratios"
: >"$ratios"
for run in $(seq "$runs"); do
  rm -f "$QZ_SYSTEM_ROOT/ports/LPT1.out" "$work/copy.bin"
  timed "$spool" "$work/job.bin"
  spool_wall=$wall spool_cpu=$cpu report=$(cat "$work/out")
  cmp -s "$work/job.bin" "$QZ_SYSTEM_ROOT/ports/LPT1.out" || { echo "port bytes differ" >&2; exit 1; }
  timed cp "$work/job.bin" "$work/copy.bin"
  echo "run $run: spooler $(ms "$spool_wall") ms (cpu $(ms "$spool_cpu"); $report), cp $(ms "$wall") ms (cpu $(ms "$cpu"))"
  awk -v s="$spool_wall" -v c="$wall" -v sc="$spool_cpu" -v cc="$cpu" \
    'BEGIN { printf "%.3f %.3f\n", s / c, (cc > 0 ? sc / cc : 0) }' >>"$ratios"
done
summary() { ratio_summary "$ratios" "$1"; }
echo "spooler / cp over $runs runs: wall $(summary 1), cpu $(summary 2)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
