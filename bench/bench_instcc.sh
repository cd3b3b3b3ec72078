#!/usr/bin/env bash
# instcc throughput and memory on a one-file build of lua 5.4 (every lua
# source #included into one translation unit, preprocessed):
#   throughput: `instcc -no-cov` against `gcc -fsyntax-only` on the same file
#               (goal: instcc takes at most half of gcc's time);
#   memory:     peak resident size on that file's definitions repeated ten
#               times against the single file (goal: at most 1.5 times).
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/realcode/projects.sh"
instcc="$(cd "$build" && pwd)/home/lib/instcc"
[[ -x "$instcc" ]] || { echo "instcc not built: skipped"; exit 0; }
tree=$(fetch_project lua5.4) || { echo "cannot fetch lua5.4: skipped"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$tree/src/." "$work/"
printf '#ifndef _LUA_DEB_MULTIARCH_\n#define _LUA_DEB_MULTIARCH_\n#define DEB_HOST_MULTIARCH "%s"\n#endif\n' \
  "$(gcc -print-multiarch)" >"$work/lua5.4-deb-multiarch.h"
{
  echo '/* every lua source in one translation unit */'
  for f in "$work"/*.c; do
    case $(basename "$f") in luac.c|onelua.c) continue ;; esac
    echo "#include \"$(basename "$f")\""
  done
} >"$work/onelua.c"
(cd "$work" && gcc -std=gnu99 -O2 -DLUA_COMPAT_5_3 -DLUA_USE_LINUX -E onelua.c -o onelua.i 2>preprocess.log) || { cat "$work/preprocess.log"; exit 1; }
for i in $(seq 10); do cat "$work/onelua.i"; done >"$work/onelua10.i"
lines=$(wc -l <"$work/onelua.i")

instcc_on() {  # the instcc command line for one input
  echo "$instcc" -config:gcc12_c -no-cov "$work/onelua.c" "$1" "$work/out.c" "$work/out.cwm" /dev/null cov0_bench
}
source "$here/timing.sh"
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

$(instcc_on "$work/onelua.i") || { echo "instcc failed on onelua.i"; exit 1; }
gcc_s=$(best_time gcc -fsyntax-only -w -x c "$work/onelua.i")
instcc_s=$(best_time $(instcc_on "$work/onelua.i"))
echo "throughput: onelua.i, $lines lines: gcc -fsyntax-only ${gcc_s}s, instcc -no-cov ${instcc_s}s"
awk -v a="$instcc_s" -v b="$gcc_s" 'BEGIN{printf "  ratio instcc/gcc = %.2f (goal <= 0.50)\n", (b > 0 ? a / b : 0)}'

one=$(peak_kb $(instcc_on "$work/onelua.i"))
ten=$(peak_kb $(instcc_on "$work/onelua10.i"))
echo "memory: peak resident ${one} kB on onelua.i, ${ten} kB on ten copies"
awk -v a="$ten" -v b="$one" 'BEGIN{printf "  ratio ten/one = %.2f (goal <= 1.50)\n", (b > 0 ? a / b : 0)}'

# C++: g++ 12's C++98 library headers, the front of every C++ translation
# unit (reported against g++ -fsyntax-only; no goal is set for C++).
printf '#include <%s>\n' cstdio cstring string vector map iostream algorithm >"$work/headers.cpp"
if g++ -std=c++98 -E "$work/headers.cpp" -o "$work/headers.ii" 2>/dev/null; then
  cxx_on() { echo "$instcc" -config:gcc12_c++ -no-cov "$work/headers.cpp" "$work/headers.ii" "$work/out.cpp" "$work/out.cwm" /dev/null cov0_bench; }
  $(cxx_on) || { echo "instcc failed on the C++ headers"; exit 1; }
  gxx_s=$(best_time g++ -std=c++98 -fsyntax-only -w -x c++ "$work/headers.ii")
  cxx_s=$(best_time $(cxx_on))
  echo "C++ headers, $(wc -l <"$work/headers.ii") lines: g++ -fsyntax-only ${gxx_s}s, instcc -no-cov ${cxx_s}s"
  awk -v a="$cxx_s" -v b="$gxx_s" 'BEGIN{printf "  ratio instcc/g++ = %.2f\n", (b > 0 ? a / b : 0)}'
fi
