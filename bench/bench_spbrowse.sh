#!/usr/bin/env bash
# spbrowse on big results: lua 5.4 built through `spanrun -mcc gcc` (every
# module instrumented), its test scripts run, then the results opened in
# headless chromium: the time until the tree with all modules has painted,
# until every module is expanded to its functions, and until lvm.c's
# annotated source shows. Goals: the tree within a second, the source
# within 200 ms (printed, not asserted).
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
source "$top/tests/e2e/realcode/projects.sh"
home="$(cd "$build" && pwd)/home"
[[ -x "$home/bin/spanrun" && -x "$home/bin/spbrowse" ]] || { echo "spanrun or spbrowse not built: skipped"; exit 0; }
[[ -x /usr/bin/chromium ]] || { echo "chromium missing: skipped"; exit 0; }
[[ -f "$top/tools/node/node_modules/playwright-core/package.json" ]] || { echo "playwright-core missing: skipped"; exit 0; }
fetch_project lua5.4 >/dev/null || { echo "cannot fetch lua5.4: skipped"; exit 0; }
export CW_HOME=$home PATH="$home/bin:$PATH"
unset CW_RESDIR CW_VERBOSE

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy_project lua5.4 "$work/lua"
build_project lua5.4 "$work/lua" "spanrun -mcc gcc" >"$work/build.log" 2>&1 || { echo "lua does not build:"; tail "$work/build.log"; exit 1; }
mkdir -p "$work/run"
cp "$realcode_dir"/lua/*.lua "$work/run/"
for script in "$work"/run/*.lua; do
  (cd "$work/run" && CW_RESDIR="$work/lua/src" "$work/lua/src/lua" "$(basename "$script")" >/dev/null 2>&1) || true
done
CW_HOME=$home DEMO_DIR="$work/lua/src" PLAYWRIGHT_DIR="$top/tools/node" \
  node "$here/spbrowse_timing.js" "$work/lua/src/lua.cvr" lvm.c
