#!/usr/bin/env bash
# A user's small program over glibc's common macros (ctype at -O2, assert,
# FD_SET, htons, the fortified string functions), built through spanrun at
# -mcc -O2 -D_FORTIFY_SOURCE=2 and run on every path of its own code: the
# report must show every measure complete, since no outcome the headers'
# macros add (constant conditions, the constant branch of
# __builtin_constant_p, a failed assertion's report) may count.
#
#   glibc_macros.sh        (CW_HOME: the installation tree)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${CW_HOME:?CW_HOME must name the installation tree}"
command -v gcc >/dev/null || { echo "SKIP: no gcc"; exit 77; }
unset CW_RESDIR CW_VERBOSE HOMEDRIVE HOMEPATH
export HOME=/nonexistent
work=$(mktemp -d "${TMPDIR:-/tmp}/glibc-macros.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$here/driver/glibc_macros.c" .

"$CW_HOME/bin/spanrun" -q -mcc gcc -O2 -D_FORTIFY_SOURCE=2 -Wall -o macros glibc_macros.c ||
  { echo "FAIL: the build through spanrun"; exit 1; }
./macros >/dev/null && ./macros "Mixed Case 42" >/dev/null || { echo "FAIL: the program"; exit 1; }
"$CW_HOME/bin/spreport" -mcc -func macros.cvr >report.txt 2>&1 || { echo "FAIL: spreport"; cat report.txt; exit 1; }
summary=$(sed -n '/^Summary/,/^$/p' report.txt)
complete=$(grep -c ' 100\.00$' <<<"$summary")
if [[ $complete -ne 4 ]]; then
  echo "FAIL: not every measure is complete:"
  "$CW_HOME/bin/spreport" -mcc -line -uncov macros.cvr
  exit 1
fi
echo "glibc_macros: every measure complete"
