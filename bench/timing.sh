# Timing helpers shared by the benchmark scripts (sourced, not run).

# Best of seven wall-clock times of a command, in seconds (bash's
# microsecond clock).
best_time() {
  local best="" t0 t1 t
  for _ in 1 2 3 4 5 6 7; do
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    t1=$EPOCHREALTIME
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.4f", b - a}')
    if [[ -z "$best" ]] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
  done
  echo "$best"
}
