#!/usr/bin/env bash
# The compiler's diagnostics through spanrun against the plain compile's:
# every source of a real project compiled with its own flags plus -Wall
# -Wextra, once plainly and once through spanrun -mcc (every kind of probe);
# every warning or error (file, line and text) that only the compile
# through spanrun reports is listed, and fails the test. Those only the
# plain compile reports are listed too.
#
#   diagnostics.sh PROJECT           zlib, lua5.4, bzip2, tinyxml, tinyxml2, pugixml
#   diagnostics.sh PROJECT -Werror   the project built with -Werror added,
#                                    plainly and through spanrun, and its tests run
# (CW_HOME: the installation)
set -uo pipefail
project=$1
werror=${2:-}
name="$project $werror"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=projects.sh
source "$here/projects.sh"
# shellcheck source=../e2e_common.sh
source "$here/../e2e_common.sh"
command -v gcc >/dev/null && command -v g++ >/dev/null || skip "no gcc or g++"
fetch_project "$project" >/dev/null || skip "cannot fetch the sources of $project"
copy_project "$project" "$work/src" || { fail "copy"; finish; }
cd "$work/src" || exit 1

if [[ -n $werror ]]; then
  # The project's own build with -Werror added: plain, then through spanrun.
  [[ $project == lua5.4 ]] || { echo "-Werror is tested with lua5.4"; exit 2; }
  copy_project "$project" "$work/plain" || exit 1
  build_project "$project" "$work/plain" "gcc -Werror" >"$work/plain.log" 2>&1 ||
    skip "the plain build fails with -Werror: $(grep -m3 error "$work/plain.log")"
  if ! build_project "$project" "$work/src" "$spanrun -q -cdc gcc -Werror" >"$work/cov.log" 2>&1; then
    fail "the build through spanrun fails with -Werror:"
    grep -B2 -A3 "error" "$work/cov.log" | head -n 40
    finish
  fi
  diff <(test_project "$project" "$work/plain") <(CW_RESDIR=$work test_project "$project" "$work/src") ||
    fail "the tests print otherwise"
  finish
fi

# The sources and flags of each project: its library and its programs.
compiler=gcc
case $project in
  zlib) flags="-O3 -D_LARGEFILE64_SOURCE=1 -DHAVE_HIDDEN -I."; sources=$(ls ./*.c test/*.c) ;;
  bzip2) flags="-O2 -g -D_FILE_OFFSET_BITS=64 -Winline"; sources=$(ls ./*.c | grep -v -e dlltest -e spewG -e unzcrash -e mk251) ;;
  lua5.4)
    printf '#ifndef _LUA_DEB_MULTIARCH_\n#define _LUA_DEB_MULTIARCH_\n#define DEB_HOST_MULTIARCH "%s"\n#endif\n' \
      "$(gcc -print-multiarch)" >src/lua5.4-deb-multiarch.h
    flags="-std=gnu99 -O2 -DLUA_COMPAT_5_3 -DLUA_USE_LINUX"; sources=$(ls src/*.c)
    ;;
  tinyxml|tinyxml2|pugixml)
    compiler=g++
    flags=$(cxx_project_flags "$project") &&
      sources="$(cxx_project_sources "$project") $(cxx_project_test_sources "$project" .)" || exit 1
    ;;
  *) echo "unknown project $project" >&2; exit 2 ;;
esac
read -ra flags <<<"$flags"

# The warnings and errors of a compiler's standard error, one a line, as
# "file:line: kind: text", sorted. The column is left out (probes move
# columns); in a macro's expansion the line is that of the outermost use of
# the macro, which the compile of preprocessed text names, where the plain
# compile names the line in the macro's definition and the use in a note.
diagnostics() {
  awk '
    function flush() { if (text != "") print where ": " text; text = "" }
    match($0, /^[^ :]+:[0-9]+:[0-9]+: (warning|error): /) {
      flush()
      split($0, part, ":")
      where = part[1] ":" part[2]
      text = substr($0, length(part[1]) + length(part[2]) + length(part[3]) + 5)
      own = 1
      next
    }
    # The expansion notes right after the diagnostic are its own; those
    # after another note (such as the "here" of a fall-through) are not.
    match($0, /^[^ :]+:[0-9]+:[0-9]+: note: /) {
      if (own && text != "" && index($0, "note: in expansion of macro ")) {
        split($0, part, ":")
        where = part[1] ":" part[2]
      } else {
        own = 0
      }
    }
    END { flush() }' "$1" | sort
}
# The lines of file $1 that file $2 does not hold as often.
beyond() { awk 'NR == FNR {n[$0]++; next} n[$0]-- <= 0' "$2" "$1"; }

new=0
files=0
for f in $sources; do
  files=$((files + 1))
  $compiler "${flags[@]}" -Wall -Wextra -c "$f" -o "$work/plain.o" 2>"$work/plain.err"
  "$spanrun" -q -mcc $compiler "${flags[@]}" -Wall -Wextra -c "$f" -o "$work/cov.o" 2>"$work/cov.err"
  diagnostics "$work/plain.err" >"$work/plain.txt"
  diagnostics "$work/cov.err" >"$work/cov.txt"
  added=$(beyond "$work/cov.txt" "$work/plain.txt")
  lost=$(beyond "$work/plain.txt" "$work/cov.txt")
  if [[ -n $added ]]; then
    new=$((new + $(wc -l <<<"$added")))
    echo "new through spanrun in $f:"
    sed 's/^/    /' <<<"$added"
  fi
  [[ -z $lost ]] || { echo "reported by the plain compile only, in $f:"; sed 's/^/    /' <<<"$lost"; }
done
(( new == 0 )) || fail "$new new diagnostic(s) in $files sources of $project"
echo "$files sources compared"
finish
