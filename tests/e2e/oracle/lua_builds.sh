# lua 5.4 built twice from the same sources, once through spanrun and once
# by clang with llvm's source-based coverage, and the same lua scripts run
# on both. Sourced by the oracle test and by the spreport benchmark.

oracle_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$oracle_dir/../realcode/projects.sh"

# Lua seeds its string hashes with the time and addresses, and may pick
# sort pivots from the clock: both are fixed so that the two builds take
# the same paths on the same scripts.
LUA_ORACLE_DEFINES="-Dluai_makeseed(L)=0 -Dl_randomizePivot()=0"

# Prints what the clang side needs and this machine lacks; nothing when
# everything is there.
clang_side_missing() {
  local tool missing=()
  for tool in clang clang++ llvm-cov llvm-profdata llvm-config python3; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  if command -v llvm-config >/dev/null 2>&1; then
    local include libdir
    include=$(llvm-config --includedir) libdir=$(llvm-config --libdir)
    [[ -f "$include/clang/Tooling/Tooling.h" ]] || missing+=("clang's headers (libclang-dev)")
    compgen -G "$libdir/libclang-cpp.so*" >/dev/null || missing+=("libclang-cpp (libclang-dev)")
  fi
  (( ${#missing[@]} )) && echo "${missing[*]}"
  return 0
}

# Builds clang_conditions once per version of its source, in the cache;
# prints its path.
clang_conditions_tool() {
  local source="$oracle_dir/clang_conditions.cpp" sum dir libdir major tmp
  sum=$(cat "$source" <(llvm-config --version) | md5sum | cut -c1-12)
  dir="$SPANLIGHT_CACHE/oracle"
  if [[ ! -x "$dir/clang_conditions-$sum" ]]; then
    mkdir -p "$dir" && tmp=$(mktemp "$dir/clang_conditions.XXXXXX") || return 1
    libdir=$(llvm-config --libdir)
    major=$(llvm-config --version | cut -d. -f1)
    if ! clang++ -std=c++17 -O1 -fno-rtti -isystem "$(llvm-config --includedir)" "$source" -o "$tmp" \
         "$(compgen -G "$libdir/libclang-cpp.so*" | sort | head -n 1)" \
         -L"$libdir" -lLLVM-"$major" -Wl,-rpath,"$libdir" >&2; then
      rm -f "$tmp"
      return 1
    fi
    # Renamed into place whole: another run may be building it too.
    mv -f "$tmp" "$dir/clang_conditions-$sum"
  fi
  echo "$dir/clang_conditions-$sum"
}

# Builds lua in WORK/spanrun with `spanrun LEVEL gcc` and in WORK/clang with
# clang's coverage; the logs go to WORK/*.log.
build_lua_pair() {
  local work=$1 level=$2
  copy_project lua5.4 "$work/spanrun" && copy_project lua5.4 "$work/clang" || return 1
  if ! build_project lua5.4 "$work/spanrun" "spanrun $level gcc $LUA_ORACLE_DEFINES" \
       >"$work/spanrun.log" 2>&1; then
    echo "lua does not build through spanrun $level gcc:"; tail -n 20 "$work/spanrun.log"
    return 1
  fi
  if ! build_project lua5.4 "$work/clang" \
       "clang -fprofile-instr-generate -fcoverage-mapping $LUA_ORACLE_DEFINES" \
       >"$work/clang.log" 2>&1; then
    echo "lua does not build with clang's coverage:"; tail -n 20 "$work/clang.log"
    return 1
  fi
}

# Runs the lua test scripts on both builds, each as ./lua in the same
# directory with the same arguments, so that both allocate the same
# memory (program and script names live in lua's heap, and the collector
# follows its size). spanrun's results go to WORK/results/lua.cvr, clang's
# to WORK/lua.profdata.
run_lua_pair() {
  local work=$1 build script
  mkdir -p "$work/run" "$work/results" "$work/profiles"
  cp "$realcode_dir"/lua/*.lua "$work/run/"
  for build in spanrun clang; do
    cp "$work/$build/src/lua" "$work/run/lua"
    for script in "$realcode_dir"/lua/*.lua; do
      (cd "$work/run" &&
       CW_RESDIR="$work/results" LLVM_PROFILE_FILE="$work/profiles/%p.profraw" \
         ./lua "$(basename "$script")" >>"$work/run/$build.out" 2>&1) || true
    done
  done
  rm -f "$work/run/lua"
  [[ -f "$work/results/lua.cvr" ]] || { echo "the instrumented lua wrote no results"; return 1; }
  llvm-profdata merge -o "$work/lua.profdata" "$work/profiles"/*.profraw || return 1
  # The same scripts must have behaved the same.
  if ! cmp -s "$work/run/spanrun.out" "$work/run/clang.out"; then
    echo "the two builds of lua print different things:"
    diff "$work/run/spanrun.out" "$work/run/clang.out" | head -n 20
    return 1
  fi
}

# clang_conditions over the sources of WORK/clang, with lua's flags.
lua_conditions() {
  local work=$1 tool=$2 sources=() f
  (
    cd "$work/clang/src" || exit 1
    for f in *.c; do [[ $f == luac.c ]] || sources+=("$f"); done
    read -r -a defines <<<"$LUA_ORACLE_DEFINES"
    "$tool" "$work/clang/src" "${sources[@]}" -- -std=gnu99 -O2 -DLUA_COMPAT_5_3 -DLUA_USE_LINUX \
      "${defines[@]}" -resource-dir="$(clang -print-resource-dir)"
  )
}
