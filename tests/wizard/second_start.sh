#!/usr/bin/env bash
# The real program, started twice on one system root: the first shows its first page and keeps
# running; the second ends at once with exit code 1. Then the first is ended; a start after it
# runs again. Usage: second_start.sh PATH-TO-TALVREG
set -euo pipefail
talvreg="$1"
root="$(mktemp -d)"
first=""
cleanup() {
  if [[ -n "$first" ]]; then kill "$first" 2>/dev/null || true; fi
  rm -rf "$root"
}
trap cleanup EXIT
export QZ_SYSTEM_ROOT="$root" QT_QPA_PLATFORM=offscreen

"$talvreg" 2>/dev/null &
first=$!
# The first copy holds its lock once it has started.
for _ in $(seq 100); do
  [[ -e "$root/mutex/OFFSETRV" ]] && break
  sleep 0.1
done
sleep 0.5
kill -0 "$first" || { echo "the first copy ended by itself"; exit 1; }

set +e
timeout 20 "$talvreg" 2>/dev/null
second=$?
set -e
[[ $second -eq 1 ]] || { echo "second start ended with $second, not 1"; exit 1; }
kill -0 "$first" || { echo "the first copy ended after the second start"; exit 1; }

kill "$first"
wait "$first" 2>/dev/null || true
first=""

set +e
timeout 3 "$talvreg" 2>/dev/null
third=$?
set -e
# Still running after 3 s (timeout's 124): it was not refused.
[[ $third -eq 124 ]] || { echo "a start after the first ended gave $third"; exit 1; }
echo "second start refused with exit code 1"
