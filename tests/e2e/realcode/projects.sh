# Real projects from Debian's sources: fetching, building with a given
# compiler command, and running each project's own tests. Sourced by the
# real-code tests; the sources are fetched into a cache, never into the tree.

realcode_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SPANLIGHT_CACHE=${SPANLIGHT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/spanlight}
REALCODE_PROJECTS=(zlib lua5.4 bzip2)
# The flags Debian builds with, added in the "debian" mode.
DEBIAN_CFLAGS="-O2 -D_FORTIFY_SOURCE=2"
# The C++ projects (tests/e2e/cxx), built by their own helpers below.
REALCODE_CXX_PROJECTS=(tinyxml tinyxml2 pugixml)

# Prints the path of the pristine unpacked tree of source package $1,
# fetching it with apt-get source the first time.
fetch_project() {
  local name=$1 root="$SPANLIGHT_CACHE/src/$1"
  mkdir -p "$SPANLIGHT_CACHE/src" || return 1
  (
    # Parallel tests fetch the same project: one fetches, the others wait.
    flock 9
    if [[ ! -f "$root/.complete" ]]; then
      rm -rf "$root" "$root.tmp"
      mkdir -p "$root.tmp" &&
      (cd "$root.tmp" && apt-get source -qq "$name" >/dev/null 2>&1) &&
      touch "$root.tmp/.complete" && mv "$root.tmp" "$root" || {
        echo "cannot fetch the Debian source of $name" >&2
        rm -rf "$root.tmp"
        exit 1
      }
    fi
  ) 9>"$SPANLIGHT_CACHE/src/.$name.lock" || return 1
  find "$root" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# Copies the pristine tree of $1 to $2.
copy_project() {
  local tree
  tree=$(fetch_project "$1") || return 1
  mkdir -p "$2" && cp -a "$tree/." "$2/"
}

# Builds project $1 in tree $2 with compiler command $3; output goes to stdout.
build_project() {
  local name=$1 dir=$2 cc=$3
  case "$name" in
    zlib)
      (cd "$dir" && CC="$cc" CFLAGS="-O3" ./configure --static && make -j2 CC="$cc" libz.a example minigzip)
      ;;
    bzip2)
      (cd "$dir" && make -j2 CC="$cc" bzip2 bzip2recover libbz2.a)
      ;;
    lua5.4)
      # Lua's own "linux" build: every source into the library but the two mains.
      (
        cd "$dir/src" || exit 1
        # Debian's module paths name the multiarch triplet; its build writes this header.
        printf '#ifndef _LUA_DEB_MULTIARCH_\n#define _LUA_DEB_MULTIARCH_\n#define DEB_HOST_MULTIARCH "%s"\n#endif\n' \
          "$(gcc -print-multiarch)" >lua5.4-deb-multiarch.h
        local flags=(-std=gnu99 -O2 -Wall -Wextra -DLUA_COMPAT_5_3 -DLUA_USE_LINUX)
        local objects=() f
        for f in *.c; do
          [[ $f == lua.c || $f == luac.c ]] && continue
          $cc "${flags[@]}" -c "$f" -o "${f%.c}.o" || exit 1
          objects+=("${f%.c}.o")
        done
        ar rcs liblua.a "${objects[@]}" &&
        $cc "${flags[@]}" -c lua.c -o lua.o &&
        $cc -o lua lua.o liblua.a -Wl,-E -lm -ldl
      )
      ;;
    *) echo "unknown project $name" >&2; return 1 ;;
  esac
}

# Runs the own tests of project $1 in tree $2; prints their output.
test_project() {
  local name=$1 dir=$2
  case "$name" in
    zlib) (cd "$dir" && make -s teststatic) ;;
    bzip2) (cd "$dir" && make -s test 2>&1) ;;
    lua5.4)
      local script
      for script in "$realcode_dir"/lua/*.lua; do
        echo "== $(basename "$script")"
        (cd "$realcode_dir/lua" && "$dir/src/lua" "$script" 2>&1) || echo "exit $?"
      done
      ;;
  esac
}

# Checks the results files in $2 that programs linked by cc_wrapper.sh with
# the maps of $1 wrote, with the decoder $3: each decodes cleanly with every
# location below its program's number of locations (PROGRAM.locs), and a
# build with locations wrote at least one. Prints a summary or the failure.
check_results() {
  local maps=$1 results=$2 cvrdump=$3 file program below keys=0 data=0 files=0
  shopt -s nullglob
  local with_locations=("$maps"/*.locs)
  for file in "$results"/*.cvr; do
    program=$(basename "$file" .cvr)
    if [[ ! -f "$maps/$program.locs" ]]; then
      echo "results file $file of a program that was not linked with an offset module"
      return 1
    fi
    below=$(cat "$maps/$program.locs")
    if ! "$cvrdump" --below "$below" "$file" >"$file.txt" 2>"$file.err"; then
      echo "results file $file does not decode cleanly below $below locations:"
      head -n 5 "$file.err"
      return 1
    fi
    files=$((files + 1))
    keys=$((keys + $(wc -l <"$file.txt")))
    data=$((data + $(grep -c '^data ' "$file.txt")))
  done
  if (( ${#with_locations[@]} && files == 0 )); then
    echo "no results file was written"
    return 1
  fi
  echo "$files results files, $keys keys, $data data keys"
}

# The g++ flags C++ project $1 is built with (C++98 as g++ 12 writes it).
cxx_project_flags() {
  case "$1" in
    tinyxml) echo "-std=c++98 -O2 -Wall -DTIXML_USE_STL" ;;   # Debian builds it with the STL
    tinyxml2) echo "-std=c++98 -O2 -Wall" ;;
    pugixml) echo "-std=c++98 -O0 -Wall" ;;   # 40 sources: -O0 keeps the two builds short
    *) echo "unknown C++ project $1" >&2; return 1 ;;
  esac
}

# The library sources of C++ project $1, relative to its tree.
cxx_project_sources() {
  case "$1" in
    tinyxml) echo "tinystr.cpp tinyxml.cpp tinyxmlerror.cpp tinyxmlparser.cpp" ;;
    tinyxml2) echo "tinyxml2.cpp" ;;
    pugixml) echo "src/pugixml.cpp" ;;
    *) echo "unknown C++ project $1" >&2; return 1 ;;
  esac
}

# The sources of the own test program of C++ project $1 in tree $2.
cxx_project_test_sources() {
  case "$1" in
    tinyxml|tinyxml2) echo "xmltest.cpp" ;;
    # As its Makefile and CMakeLists: every test but the libFuzzer targets.
    pugixml) (cd "$2" && ls tests/*.cpp | grep -v '^tests/fuzz_' | tr '\n' ' ') ;;
    *) echo "unknown C++ project $1" >&2; return 1 ;;
  esac
}

# The own test program of C++ project $1, linked in the root of its tree.
cxx_project_program() {
  case "$1" in
    tinyxml|tinyxml2) echo xmltest ;;
    pugixml) echo pugixml-check ;;   # the name its CMakeLists gives it
    *) echo "unknown C++ project $1" >&2; return 1 ;;
  esac
}

# The line (an extended regular expression) the own test program of C++
# project $1 prints when every one of its tests passed.
cxx_project_passed() {
  case "$1" in
    tinyxml|tinyxml2) echo '^Pass [0-9]+, Fail 0$' ;;
    pugixml) echo '^Success: [0-9]+ tests passed\.$' ;;
    *) echo "unknown C++ project $1" >&2; return 1 ;;
  esac
}

# Builds C++ project $1 in tree $2 with compiler command $3 (a g++ command,
# or spanrun in front of one): its library sources into an archive, and its
# own test program linked with it. Output goes to stdout.
build_cxx_project() {
  local name=$1 dir=$2 cxx=$3 flags sources tests program f
  flags=$(cxx_project_flags "$name") && sources=$(cxx_project_sources "$name") &&
    tests=$(cxx_project_test_sources "$name" "$dir") && program=$(cxx_project_program "$name") || return 1
  read -ra flags <<<"$flags"
  read -ra sources <<<"$sources"
  read -ra tests <<<"$tests"
  (
    cd "$dir" || exit 1
    for f in "${sources[@]}" "${tests[@]}"; do
      echo "== $f"
      $cxx "${flags[@]}" -c "$f" -o "${f%.cpp}.o" || exit 1
    done
    ar rcs "lib$name.a" "${sources[@]/%.cpp/.o}" &&
    $cxx -o "$program" "${tests[@]/%.cpp/.o}" "lib$name.a"
  )
}

# Runs the own test program of C++ project $1 in the root of tree $2, where
# it finds its data (tinyxml's xmltest also writes files there, pugixml's
# test data lies below tests/data); prints its output and exit status.
# The only run-dependent text is the timing of tinyxml2's parse of
# dream.xml, masked; pugixml's tests print no timings.
test_cxx_project() {
  local program
  program=$(cxx_project_program "$1") || return 1
  (cd "$2" && "./$program" 2>&1; echo "exit $?") |
    sed -E 's/^(Parsing dream\.xml \([A-Za-z]+\)): [0-9.]+ milli-seconds$/\1: (time) milli-seconds/'
}
