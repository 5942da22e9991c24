# Timing helpers of the benchmark scripts (sourced, not run). They need $work, a scratch folder.

# Runs a command with its output in $work/out; sets wall and cpu (user + system), in seconds.
timed() {
  local TIMEFORMAT='%R %U %S'
  local times
  times=$({ time "$@" >"$work/out" 2>&1; } 2>&1)
  read -r wall user system <<<"$times"
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
}

# Seconds as whole milliseconds.
ms() { awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }'; }

# The best and the median of the ratios in column FIELD of FILE (one run a line).
ratio_summary() {
  cut -d' ' -f"$2" "$1" | sort -n |
    awk '{ r[NR] = $1 } END { printf "best %.2f, median %.2f", r[1], r[int((NR + 1) / 2)] }'
}
