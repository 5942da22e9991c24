#!/usr/bin/env bash
# Times one printer list refresh through the CUPS spooler (every queue enumerated, opened, read
# at level 2 and closed) against `lpstat -v`, with 1,000 queues on a private scheduler, in one
# run. Usage: bench/cups_list_vs_lpstat.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
refresh="$build/bench/printer_list_refresh"
source "$here/private-cupsd.sh"
work=$(mktemp -d /tmp/qz-bench-XXXXXX)
trap 'stop_private_cupsd; rm -rf "$work"' EXIT

# The queues are written into the scheduler's printers.conf before it starts.
mkdir -p "$work/cups/etc"
for n in $(seq -w 1 1000); do
  printf '<Printer Q%s>\nInfo Queue %s\nLocation Floor %s\nDeviceURI socket://127.0.0.1:9\nState Idle\nAccepting Yes\nShared No\n</Printer>\n' \
    "$n" "$n" "$((10#$n % 9))"
done >"$work/cups/etc/printers.conf"
chmod 600 "$work/cups/etc/printers.conf"
start_private_cupsd "$work/cups"
queues=$(lpstat -v | wc -l)
[[ $queues -eq 1000 ]] || { echo "the scheduler has $queues queues, not 1000" >&2; exit 1; }

export QZ_SYSTEM_ROOT="$work/root" QZ_SPOOLER_BACKEND=cups
now() { date +%s%N; }
best_ours=0
best_lpstat=0
for run in 1 2 3 4 5; do
  start=$(now)
  report=$("$refresh")
  ours_ns=$(($(now) - start))
  start=$(now)
  lpstat -v >/dev/null
  lpstat_ns=$(($(now) - start))
  echo "run $run: refresh $((ours_ns / 1000000)) ms ($report), lpstat -v $((lpstat_ns / 1000000)) ms"
  ((best_ours == 0 || ours_ns < best_ours)) && best_ours=$ours_ns
  ((best_lpstat == 0 || lpstat_ns < best_lpstat)) && best_lpstat=$lpstat_ns
done
awk -v s="$best_ours" -v c="$best_lpstat" \
  'BEGIN { printf "best of 5: refresh %.1f ms, lpstat -v %.1f ms, ratio %.2f\n", s / 1e6, c / 1e6, s / c }'
