#!/usr/bin/env bash
# Times the updater from the start of its process to the first paint of its main window, with one
# queue and with 1,000 queues in the embedded spooler, offscreen and (when xvfb-run is there) on
# an X server. Prints the best and the median of five starts.
# Usage: bench/kestrup_start.sh [build folder]
set -euo pipefail
build=${1:-"$(dirname "$0")/../build"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # label, then the command prefix
  local label=$1
  shift
  local times=()
  for run in 1 2 3 4 5; do
    times+=("$("$@" "$build/bench/kestrup_first_paint" "$(date +%s%N)" 2>/dev/null)")
  done
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  echo "$label: best $(echo "$sorted" | head -1) ms, median $(echo "$sorted" | sed -n 3p) ms"
}

for queues in 1 1000; do
  export QZ_SYSTEM_ROOT="$work/root$queues"
  "$build/bench/kestrup_queues" "$queues"
  QT_QPA_PLATFORM=offscreen measure "$queues queue(s), offscreen" env
  if command -v xvfb-run >/dev/null; then
    # One X server for the five starts, so that its own start is not counted.
    xvfb-run -a bash -c "$(declare -f measure); build='$build'; \
      QT_QPA_PLATFORM=xcb measure '$queues queue(s), Xvfb' env"
  fi
done
