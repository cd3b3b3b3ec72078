# lua 5.4 built through `spanrun -mcc gcc` and by clang with coverage, the same
# scripts run on both; sourced by the spreport benchmarks after `here` and
# `build` are set. Leaves $work (removed at exit), $results (the .cvr),
# $profile and $program (the clang side); skips the benchmark (exit 0)
# when a tool or the sources are missing.
source "$here/../tests/e2e/oracle/lua_builds.sh"
home="$(cd "$build" && pwd)/home"
[[ -x "$home/bin/spanrun" && -x "$home/bin/spreport" ]] || { echo "spanrun or spreport not built: skipped"; exit 0; }
for tool in clang llvm-cov llvm-profdata; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 0; }
done
fetch_project lua5.4 >/dev/null || { echo "cannot fetch lua5.4: skipped"; exit 0; }
export CW_HOME=$home PATH="$home/bin:$PATH"
unset CW_RESDIR CW_VERBOSE LLVM_PROFILE_FILE

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build_lua_pair "$work" -mcc || exit 1
run_lua_pair "$work" || exit 1
results="$work/results/lua.cvr"
profile="$work/lua.profdata"
program="$work/clang/src/lua"
