#!/usr/bin/env bash
# Times `qzutil download` of a 64 MB firmware package to the queue the setup library installs
# (the embedded spooler, port LPT1: written to a file) against cp of the package's expanded data,
# run by run, so that a machine shared with others still gives fair ratios. qzutil looks at the
# job as soon as it is sent (the embedded spooler's job has left the queue by then), so wall time
# has no pause in it; CPU time (user + system) shows the work itself. Prints each run and the best and the median of the ratios.
# Usage: bench/qzutil_download_vs_cp.sh [build folder] [runs]
set -euo pipefail
build=$(realpath "${1:-"$(dirname "$0")/../build"}")
runs=${2:-5}
source_dir=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QZ_SYSTEM_ROOT="$work/root" QZ_SPOOLER_BACKEND=embedded LC_ALL=C.UTF-8
queue="ORVELLA Color Lumetra QZ"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

"$source_dir/setuplib/sample/write-sample-setup.sh" "$QZ_SYSTEM_ROOT" >/dev/null
"$build/setuplib/zentil32-run" Make32Printer >/dev/null
package="$work/FW64.QZF"
{
  printf '[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Bench\r\nDownLoadVersion=6.4\r\n'
  printf 'DownLoadPrinter=%s\r\n\032' "$queue"
  head -c $((64 * 1024 * 1024)) /dev/urandom
} >"$package"
"$build/cli/qzutil" package expand "$package" "$work/data.bin" >/dev/null

source "$(dirname "$0")/timing.sh"

: >"$work/ratios"
for run in $(seq "$runs"); do
  rm -f "$QZ_SYSTEM_ROOT/ports/LPT1.out" "$work/copy.bin"
  timed "$build/cli/qzutil" download "$package" --printer "$queue"
  q_wall=$wall q_cpu=$cpu
  [ "$(stat -c %s "$QZ_SYSTEM_ROOT/ports/LPT1.out")" -eq $((64 * 1024 * 1024 + 70)) ]
  timed cp "$work/data.bin" "$work/copy.bin"
  c_wall=$wall c_cpu=$cpu
  echo "run $run: qzutil download $(ms "$q_wall") ms (cpu $(ms "$q_cpu")), cp $(ms "$c_wall") ms (cpu $(ms "$c_cpu"))"
  awk -v qw="$q_wall" -v cw="$c_wall" -v qc="$q_cpu" -v cc="$c_cpu" \
    'BEGIN { printf "%.3f %.3f\n", qw / cw, (cc > 0 ? qc / cc : 0) }' >>"$work/ratios"
done
summary() { ratio_summary "$work/ratios" "$1"; }
echo "64 MB: qzutil download / cp over $runs runs: wall $(summary 1); cpu $(summary 2)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
