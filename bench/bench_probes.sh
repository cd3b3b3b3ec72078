#!/usr/bin/env bash
# What the probes cost a CPU-bound program: the lua 5.4 interpreter running
# a script of function calls, table and string work, built four ways with
# lua's own flags (-O2) and timed side by side in one run:
#   plain          as it is;
#   gcc --coverage gcc's own instrumentation, the peer;
#   instcc -cdc    condition/decision coverage, linked with libspanrun.a;
#   instcc -mcc    multiple-condition coverage.
# Goals: -cdc at most 1.5 times plain, -mcc at most 2 times plain. The
# machine is noisy, so each time is the best of several runs taken in turn,
# and callgrind's instruction counts (of a shorter run) stand beside them.
# Usage: bench_probes.sh [BUILD_DIR] [ROUNDS] [CALLGRIND_ROUNDS] [RUNS]
set -euo pipefail
build=${1:-build}
rounds=${2:-360}
callgrind_rounds=${3:-3}
runs=${4:-3}
here=$(cd "$(dirname "$0")" && pwd)
realcode="$here/../tests/e2e/realcode"
source "$realcode/projects.sh"
home="$(cd "$build" && pwd)/home"
make_covmap="$(cd "$build" && pwd)/tests/runtime/make_covmap"
for f in "$home/lib/instcc" "$home/lib/libspanrun.a" "$make_covmap"; do
  [[ -e "$f" ]] || { echo "$f not built: skipped"; exit 0; }
done
fetch_project lua5.4 >/dev/null || { echo "cannot fetch lua5.4: skipped"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/workload.lua" <<'EOF'
-- Function calls, table and string work; the argument is the number of rounds.
local rounds = tonumber(arg[1]) or 10
local function fib(k)
  if k < 2 then return k end
  return fib(k - 1) + fib(k - 2)
end
local total = 0
for round = 1, rounds do
  total = total + fib(22)
  local t = {}
  for i = 1, 5000 do t[i] = (i * 7919 + round) % 1000 end
  table.sort(t, function(a, b) return a > b end)
  local counts = {}
  for i = 1, #t do
    local key = "k" .. t[i]
    counts[key] = (counts[key] or 0) + 1
  end
  local parts = {}
  for key, count in pairs(counts) do
    if count > 1 and #key <= 4 then parts[#parts + 1] = string.format("%s=%d", key, count) end
  end
  table.sort(parts)
  local text = table.concat(parts, ",")
  local digits = 0
  for word in text:gmatch("k(%d+)=") do digits = digits + #word end
  text = text:gsub("k", "K"):upper():rep(2)
  total = total + digits + #text + (text:find("K99=", 1, true) or 0)
end
print(total)
EOF

names=(plain coverage cdc mcc)
labels=("plain -O2" "gcc --coverage" "instcc -cdc" "instcc -mcc")

build_lua() {  # name
  local dir="$work/$1" mode=plain options="" extra=""
  case $1 in
    coverage) extra=--coverage ;;
    cdc | mcc) mode=instcc options="-config:gcc12_c -$1" ;;
  esac
  copy_project lua5.4 "$dir" &&
  SPANLIGHT_WRAP_MODE=$mode SPANLIGHT_EXTRA_CFLAGS="$extra" SPANLIGHT_INSTCC="$home/lib/instcc" \
  SPANLIGHT_INSTCC_OPTIONS="$options" SPANLIGHT_FAILURE_LOG="$work/$1.failures" \
  SPANLIGHT_MAP_DIR="$work/$1.maps" SPANLIGHT_MAKE_COVMAP="$make_covmap" SPANLIGHT_RUNTIME_LIB="$home/lib/libspanrun.a" \
    build_project lua5.4 "$dir" "$realcode/cc_wrapper.sh" >"$work/$1.log" 2>&1
}

for n in "${names[@]}"; do
  build_lua "$n" || { echo "building lua ($n) failed:"; tail -n 20 "$work/$n.log"; exit 1; }
done

# Results files and gcov data go to the work directory.
export CW_RESDIR="$work/results"
mkdir -p "$CW_RESDIR"
run_lua() {  # name rounds
  (cd "$work" && "$work/$1/src/lua" workload.lua "$2")
}

expected=$(run_lua plain "$rounds")
for n in "${names[@]}"; do
  [[ $(run_lua "$n" "$rounds") == "$expected" ]] || { echo "lua ($n) computes something else"; exit 1; }
done

declare -A best
for _ in $(seq "$runs"); do
  for n in "${names[@]}"; do
    t0=$EPOCHREALTIME
    run_lua "$n" "$rounds" >/dev/null
    t1=$EPOCHREALTIME
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.4f", b - a}')
    if [[ -z "${best[$n]:-}" ]] || awk "BEGIN{exit !($t < ${best[$n]})}"; then best[$n]=$t; fi
  done
done

declare -A instructions
if command -v valgrind >/dev/null; then
  for n in "${names[@]}"; do
    instructions[$n]=$(cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
      "$work/$n/src/lua" workload.lua "$callgrind_rounds" 2>&1 >/dev/null |
      awk '/Collected :/ { print $NF }')
  done
fi

echo "lua 5.4, $rounds rounds of the workload, best of $runs wall-clock times;"
echo "instructions counted by callgrind over $callgrind_rounds rounds"
printf '  %-16s %9s %7s %16s %7s\n' build time ratio instructions ratio
for i in "${!names[@]}"; do
  n=${names[i]}
  printf '  %-16s %8.3fs %7.2f' "${labels[i]}" "${best[$n]}" "$(awk -v a="${best[$n]}" -v b="${best[plain]}" 'BEGIN{print a / b}')"
  if [[ -n "${instructions[$n]:-}" && -n "${instructions[plain]:-}" ]]; then
    printf ' %16s %7.2f\n' "${instructions[$n]}" \
      "$(awk -v a="${instructions[$n]}" -v b="${instructions[plain]}" 'BEGIN{print a / b}')"
  else
    printf ' %16s %7s\n' - -
  fi
done
awk -v c="${best[cdc]}" -v m="${best[mcc]}" -v p="${best[plain]}" -v g="${best[coverage]}" 'BEGIN{
  printf "  ratios to plain: gcc --coverage %.2f, -cdc %.2f (goal <= 1.50), -mcc %.2f (goal <= 2.00)\n", g / p, c / p, m / p }'
