#!/usr/bin/env bash
# What the probes cost CPU-bound programs. Each project is built with its own
# flags in six ways and the builds are timed side by side in one run:
#   plain          gcc as it is;
#   gcc --coverage gcc's own instrumentation;
#   clang coverage clang -fprofile-instr-generate -fcoverage-mapping;
#   spanrun -fc, -cdc, -mcc   through `spanrun -LEVEL gcc`, as users build.
# Workloads: lua 5.4 running a script of function calls, table and string
# work (-O2); zlib's own test program `example` (-O3); bzip2 compressing a
# large file (-O2). Goals on lua, as ratios to plain: -fc at most 1.05, -cdc
# at most 1.25, -mcc at most 1.6. The machine is noisy, so each time is the
# best of several runs taken in turn, and callgrind's instruction counts (of
# shorter runs) stand beside them.
# Usage: bench_probes.sh [BUILD_DIR] [LUA_ROUNDS] [RUNS]
set -euo pipefail
build=${1:-build}
lua_rounds=${2:-120}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/realcode/projects.sh"
home="$(cd "$build" && pwd)/home"
[[ -x "$home/bin/spanrun" && -x "$home/lib/instcc" && -e "$home/lib/libspanrun.a" ]] ||
  { echo "spanrun not built: skipped"; exit 0; }
export CW_HOME=$home
unset CW_VERBOSE

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CW_RESDIR="$work/results" LLVM_PROFILE_FILE="$work/clang.profraw"
mkdir -p "$CW_RESDIR"

names=(plain gcov clang fc cdc mcc)
labels=("plain" "gcc --coverage" "clang coverage" "spanrun -fc" "spanrun -cdc" "spanrun -mcc")
have_clang=0
command -v clang >/dev/null && have_clang=1

compiler_of() {  # variant
  case $1 in
    plain) echo gcc ;;
    gcov) echo "gcc --coverage" ;;
    clang) echo "clang -fprofile-instr-generate -fcoverage-mapping" ;;
    *) echo "$home/bin/spanrun -q -$1 gcc" ;;
  esac
}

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

# A large file for bzip2: text and numbers, compressible but not trivially.
make_bzip2_input() {  # path megabytes
  local tree
  tree=$(fetch_project lua5.4)
  : >"$1"
  while (( $(stat -c %s "$1") < $2 * 1048576 )); do
    cat "$tree"/src/*.c >>"$1"
    seq 1 7 200000 | awk '{ print $1 * 7919 % 100003, $1 }' >>"$1"
  done
}

# The workload of a project with the program of variant $2; $3 "short" for
# the callgrind run.
workload() {  # project variant [short]
  local dir="$work/$1.$2"
  case $1 in
    lua5.4) (cd "$work" && "$dir/src/lua" workload.lua "$([[ ${3:-} == short ]] && echo 2 || echo "$lua_rounds")") ;;
    zlib)
      local n=20
      [[ ${3:-} == short ]] && n=1
      (cd "$dir" && for _ in $(seq "$n"); do ./example >/dev/null; done; echo done) ;;
    bzip2)
      local input="$work/bzip2.input"
      [[ ${3:-} == short ]] && input="$work/bzip2.short"
      "$dir/bzip2" -c "$input" | cksum ;;
  esac
}

seconds_of() {  # command...: wall-clock seconds
  local t0 t1
  t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.4f", b - a}'
}

bench_project() {  # project
  local project=$1 n variants=() expected
  declare -A best instructions
  for n in "${names[@]}"; do
    [[ $n == clang && $have_clang == 0 ]] && continue
    copy_project "$project" "$work/$project.$n" &&
      build_project "$project" "$work/$project.$n" "$(compiler_of "$n")" >"$work/$project.$n.log" 2>&1 ||
      { echo "building $project ($n) failed:"; tail -n 20 "$work/$project.$n.log"; return 1; }
    variants+=("$n")
  done
  expected=$(workload "$project" plain)
  local checked=()
  for n in "${variants[@]}"; do
    if [[ $(workload "$project" "$n" 2>&1) == "$expected" ]]; then
      checked+=("$n")
    elif [[ $n == fc || $n == cdc || $n == mcc ]]; then
      echo "$project ($n) computes something else"
      return 1
    else
      echo "$project ($n) computes something else: left out"
    fi
  done
  variants=("${checked[@]}")
  for _ in $(seq "$runs"); do
    for n in "${variants[@]}"; do
      local t
      t=$(seconds_of workload "$project" "$n")
      if [[ -z "${best[$n]:-}" ]] || awk "BEGIN{exit !($t < ${best[$n]})}"; then best[$n]=$t; fi
    done
  done
  if command -v valgrind >/dev/null; then
    for n in "${variants[@]}"; do
      instructions[$n]=$(workload_callgrind "$project" "$n")
    done
  fi
  echo "$project: best of $runs wall-clock times; instructions counted by callgrind on a shorter run"
  printf '  %-16s %9s %7s %16s %7s\n' build time ratio instructions ratio
  local i
  for i in "${!names[@]}"; do
    n=${names[i]}
    [[ -n "${best[$n]:-}" ]] || continue
    printf '  %-16s %8.3fs %7.2f' "${labels[i]}" "${best[$n]}" "$(awk -v a="${best[$n]}" -v b="${best[plain]}" 'BEGIN{print a / b}')"
    if [[ -n "${instructions[$n]:-}" && -n "${instructions[plain]:-}" ]]; then
      printf ' %16s %7.2f\n' "${instructions[$n]}" \
        "$(awk -v a="${instructions[$n]}" -v b="${instructions[plain]}" 'BEGIN{print a / b}')"
    else
      printf ' %16s %7s\n' - -
    fi
  done
  if [[ $project == lua5.4 ]]; then
    awk -v f="${best[fc]}" -v c="${best[cdc]}" -v m="${best[mcc]}" -v p="${best[plain]}" 'BEGIN{
      printf "  ratios to plain: -fc %.2f (goal <= 1.05), -cdc %.2f (goal <= 1.25), -mcc %.2f (goal <= 1.60)\n",
             f / p, c / p, m / p }'
  fi
  rm -rf "$work/$project".*
}

workload_callgrind() {  # project variant: instructions of the short workload
  local dir="$work/$1.$2"
  case $1 in
    lua5.4) (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
               "$dir/src/lua" workload.lua 2 2>&1 >/dev/null) ;;
    zlib) (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null ./example 2>&1 >/dev/null) ;;
    bzip2) valgrind --tool=callgrind --callgrind-out-file=/dev/null "$dir/bzip2" -c "$work/bzip2.short" 2>&1 >/dev/null ;;
  esac | awk '/Collected :/ { print $NF }'
}

for project in lua5.4 zlib bzip2; do
  fetch_project "$project" >/dev/null || { echo "cannot fetch $project: skipped"; continue; }
  if [[ $project == bzip2 ]]; then
    make_bzip2_input "$work/bzip2.input" 24
    head -c 1048576 "$work/bzip2.input" >"$work/bzip2.short"
  fi
  bench_project "$project"
done
