#!/usr/bin/env bash
# One browser test: skips (77) with its reason when node, chromium or
# playwright-core is missing, else runs the case in headless chromium.
set -uo pipefail
case_name=$1
command -v node >/dev/null || { echo "SKIP: node is not installed"; exit 77; }
[[ -x ${CHROMIUM:-/usr/bin/chromium} ]] || { echo "SKIP: chromium is not installed"; exit 77; }
[[ -f $PLAYWRIGHT_DIR/node_modules/playwright-core/package.json ]] ||
  { echo "SKIP: playwright-core is not installed in $PLAYWRIGHT_DIR (scripts/setup.sh installs it)"; exit 77; }
exec node "$(dirname "$0")/spbrowse_cases.js" "$case_name"
