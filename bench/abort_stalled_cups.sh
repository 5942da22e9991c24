#!/usr/bin/env bash
# Times Ctrl-C of `qzutil download` while the CUPS scheduler stalls (SIGSTOP), from the signal to
# the end of qzutil: while it lists the printers, while it sends the job and while it follows the
# job, against a private scheduler with a disabled queue (the job stays in the queue while it is
# followed). For every run it also tells the exit status, whether TEMP/ still holds a temporary
# file once qzutil has ended, and, once the scheduler runs again, the state of the job it made.
# The last runs end qzutil with a second signal during the stall (SIGINT twice, SIGTERM twice).
# Usage: bench/abort_stalled_cups.sh [build folder] [package MB] [QZ_CUPS_TIMEOUT seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-"$here/../build"}")
megabytes=${2:-64}
export QZ_CUPS_TIMEOUT=${3:-20}
source "$here/private-cupsd.sh"
work=$(mktemp -d /tmp/qz-bench-XXXXXX)
qzutil_pid=
cleanup() {
  [[ -n $qzutil_pid ]] && kill -KILL "$qzutil_pid" 2>/dev/null
  [[ -n ${PRIVATE_CUPSD_PID:-} ]] && kill -CONT "$PRIVATE_CUPSD_PID" 2>/dev/null
  stop_private_cupsd
  rm -rf "$work"
}
trap cleanup EXIT
start_private_cupsd "$work/cups"
export QZ_SYSTEM_ROOT="$work/root" QZ_SPOOLER_BACKEND=cups LC_ALL=C.UTF-8
mkdir -p "$QZ_SYSTEM_ROOT"
lpadmin -p QZ -v socket://127.0.0.1:9 -E
cupsdisable QZ
package="$work/FW.QZF"
{
  printf '[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Bench\r\nDownLoadVersion=1.0\r\n'
  printf 'DownLoadPrinter=ORVELLA Color Lumetra QZ\r\n\032'
  head -c $((megabytes * 1024 * 1024)) /dev/urandom
} >"$package"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

now() { date +%s%N; }

# The job's state and reasons as the scheduler tells them.
job_state() {
  [[ -n $1 ]] || return 0
  local socket=${CUPS_SERVER//\//%2F}
  ipptool -tv "ipp://$socket/jobs/$1" get-job-attributes.test |
    awk -F' = ' '/job-state \(enum\)|job-state-reasons/ { printf "%s ", $2 }'
}

# wait_for TEXT FILE: until FILE holds TEXT or qzutil has ended.
wait_for() {
  while ! grep -q "$1" "$2" 2>/dev/null; do
    kill -0 "$qzutil_pid" 2>/dev/null || return 1
    sleep 0.01
  done
}

# run PHASE-TEXT FIRST-SIGNAL [SECOND-SIGNAL]
run() {
  local phase=$1 first=$2 second=${3:-}
  rm -rf "$QZ_SYSTEM_ROOT/TEMP" "$work/err"
  local before
  before=$(lpstat -W all -o QZ 2>/dev/null | awk '{ print $1 }' | sort)
  [[ $phase == listing ]] && kill -STOP "$PRIVATE_CUPSD_PID"
  "$build/cli/qzutil" download "$package" --printer QZ --force >"$work/out" 2>"$work/err" &
  qzutil_pid=$!
  if [[ $phase != listing ]]; then
    if ! wait_for "$phase" "$work/err"; then
      echo "$phase: qzutil ended before the phase"
      wait "$qzutil_pid" || true
      qzutil_pid=
      return
    fi
    kill -STOP "$PRIVATE_CUPSD_PID"
  fi
  sleep 0.5  # every call on the scheduler now waits
  local start status
  start=$(now)
  kill "-$first" "$qzutil_pid"
  if [[ -n $second ]]; then
    sleep 0.1
    kill "-$second" "$qzutil_pid"
  fi
  status=0
  wait "$qzutil_pid" || status=$?
  local took=$((($(now) - start) / 1000000))
  qzutil_pid=
  local left
  left=$(find "$QZ_SYSTEM_ROOT/TEMP" -type f 2>/dev/null | wc -l)
  kill -CONT "$PRIVATE_CUPSD_PID"
  sleep 1  # the scheduler reads what came while it stood still
  local job state
  job=$(comm -13 <(echo "$before") <(lpstat -W all -o QZ | awk '{ print $1 }' | sort) | head -1)
  state=$(job_state "${job#QZ-}")
  printf '%-16s %-13s %5d ms, exit %3d, %s temporary files left, job %s: %s\n' "$phase" \
    "$first${second:+ + $second}" "$took" "$status" "$left" "${job:-none}" "$state"
  cancel -a QZ 2>/dev/null || true
}

for _ in 1 2 3; do
  run listing INT
  run スプーラに送信中 INT
  run ダウンロード中 INT
done
for second in INT TERM; do
  run スプーラに送信中 "$second" "$second"
  run ダウンロード中 "$second" "$second"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
