#!/usr/bin/env bash
# Times `qzutil download` of an 8 MB firmware package to 20 raw CUPS queues, each on a loopback
# printer that takes at most 2 MB/s (bench/rate_limited_sinks.py), against a private scheduler:
#   one download to one queue (the reference),
#   --all --jobs 20 (every queue at once; the target is within 1.3 times the reference),
#   --all --jobs 1 (the same queues one after another, the baseline),
# with the peak memory of each qzutil run (/usr/bin/time -v) and a check that every printer got
# its job whole and exact (size and SHA-256).
# Usage: bench/fleet_download.sh [build folder] [queues] [MB per second per printer]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-"$here/../build"}")
queues=${2:-20}
rate_mb=${3:-2}
qzutil="$build/cli/qzutil"
source "$here/private-cupsd.sh"
work=$(mktemp -d /tmp/qz-bench-XXXXXX)
chmod 755 "$work"  # the scheduler's backends run as another user
sinks_pid=
trap '[[ -n $sinks_pid ]] && kill "$sinks_pid" 2>/dev/null; stop_private_cupsd; rm -rf "$work"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# The printers (they stop by themselves after 20 minutes) and the scheduler with a raw queue each.
python3 "$here/rate_limited_sinks.py" "$queues" $((rate_mb * 1024 * 1024)) "$work/ports" \
  "$work/jobs.log" 1200 &
sinks_pid=$!
for _ in $(seq 100); do [[ -s $work/ports ]] && break; sleep 0.1; done
start_private_cupsd "$work/cups"
export QZ_SYSTEM_ROOT="$work/root" QZ_SPOOLER_BACKEND=cups LC_ALL=C.UTF-8
mkdir -p "$QZ_SYSTEM_ROOT/WINDOWS"
n=0
while read -r port; do
  n=$((n + 1))
  lpadmin -p "fleet-$n" -v "socket://127.0.0.1:$port" -E
done <"$work/ports"
# Hand-made raw queues are the model's once the updater's table knows their driver.
printf '[Printers]\r\nLocal Raw Printer=1,1\r\n' >"$QZ_SYSTEM_ROOT/WINDOWS/KESTRUP.INI"

package="$work/FW8.QZF"
{
  printf '[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Bench\r\nDownLoadVersion=0.8\r\n'
  printf 'DownLoadPrinter="ORVELLA Color Lumetra QZ","Local Raw Printer"\r\n\032'
  head -c $((8 * 1024 * 1024)) /dev/urandom
} >"$package"
"$qzutil" download "$package" --printer fleet-1 --dry-run "$work/job.bin" >/dev/null
job_size=$(stat -c %s "$work/job.bin")
job_sha=$(sha256sum "$work/job.bin" | cut -d' ' -f1)

# Runs qzutil download with ARGS; sets seconds, cpu (qzutil's user + system seconds) and peak
# (kB), and checks that `expect` more jobs
# reached the printers, each whole and exact.
run() {
  local expect=$1
  shift
  local before
  before=$(wc -l <"$work/jobs.log" 2>/dev/null || echo 0)
  /usr/bin/time -v -o "$work/time" "$qzutil" download "$package" "$@" >"$work/out" 2>"$work/err" ||
    { echo "qzutil download $* failed:"; cat "$work/err" "$work/out"; exit 1; }
  seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time" |
    awk -F: '{ print (NF == 3 ? $1 * 3600 + $2 * 60 + $3 : $1 * 60 + $2) }')
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.2f", s }' "$work/time")
  # The scheduler reports a job done once the printer has it; give the last sink a moment.
  for _ in $(seq 50); do
    (($(wc -l <"$work/jobs.log") - before >= expect)) && break
    sleep 0.1
  done
  tail -n +$((before + 1)) "$work/jobs.log" | awk -v size="$job_size" -v sha="$job_sha" -v n="$expect" \
    '$2 == size && $3 == sha { good++ } END { if (good != n || NR != n) { printf "%d of %d jobs whole and exact\n", good, n; exit 1 } }'
}

run 1 --printer fleet-1
one=$seconds one_peak=$peak
echo "one download to one queue: ${one} s (qzutil cpu ${cpu} s), peak memory ${one_peak} kB"
run "$queues" --all --jobs "$queues"
many=$seconds many_peak=$peak
echo "--all --jobs $queues ($queues queues): ${many} s (qzutil cpu ${cpu} s), peak memory ${many_peak} kB"
run "$queues" --all --jobs 1
serial=$seconds serial_peak=$peak
echo "--all --jobs 1 ($queues queues): ${serial} s (qzutil cpu ${cpu} s), peak memory ${serial_peak} kB"
awk -v o="$one" -v m="$many" -v s="$serial" -v q="$queues" 'BEGIN {
  printf "--jobs %d / one download: %.2f (target at most 1.30); --jobs 1 / --jobs %d: %.1f\n", q, m / o, q, s / m }'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
