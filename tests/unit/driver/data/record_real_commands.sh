#!/usr/bin/env bash
# Re-records real_commands.txt: builds zlib (its configure and make, and its
# CMake build with Ninja and with make), lua5.4 (Debian's libtool makefile)
# and bzip2 (its makefiles) in a temporary directory, with every compiler
# command going through command_recorder.py, then writes the table of the
# command lines with the classification gcc's own plan implies.
#
# Sources: the trees under $SPANLIGHT_CORPUS_SRC (default /work/corpus/src)
# when present, else `apt-get source` into the temporary directory (needs a
# deb-src entry). Needs gcc, g++, make, cmake, ninja, libtool (libtool-bin)
# and dpkg-dev. Third-party sources are never copied into the repository.
#
# usage: record_real_commands.sh [OUTPUT]   (default: real_commands.txt here)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
output=${1:-$here/real_commands.txt}
corpus=${SPANLIGHT_CORPUS_SRC:-/work/corpus/src}
root=$(mktemp -d /tmp/spanlight-record.XXXXXX)
trap '[[ -n "${SPANLIGHT_RECORD_KEEP:-}" ]] || rm -rf "$root"' EXIT

recorder="$here/command_recorder.py"
export SPANLIGHT_RECORD_LOG="$root/log.jsonl"
: > "$SPANLIGHT_RECORD_LOG"

# Copies the source tree of a Debian source package to $root/$2.
fetch() {
  local package=$1 target=$2 tree
  tree=$(find "$corpus" -maxdepth 1 -type d -name "${package}-*" 2>/dev/null | sort | head -n 1 || true)
  if [[ -z "$tree" ]]; then
    mkdir -p "$root/apt"
    (cd "$root/apt" && apt-get source -qq "$package" >/dev/null)
    tree=$(find "$root/apt" -maxdepth 1 -type d -name "${package}-*" | sort | head -n 1)
  fi
  cp -a "$tree" "$root/$target"
}

# Debian's build flags (their -ffile-prefix-map names the directory they are asked in).
cflags=$(cd "$root" && dpkg-buildflags --get CFLAGS)
cppflags=$(cd "$root" && dpkg-buildflags --get CPPFLAGS)
ldflags=$(cd "$root" && dpkg-buildflags --get LDFLAGS)
quiet() { "$@" >"$root/build.log" 2>&1 || { cat "$root/build.log" >&2; return 1; }; }

# zlib: its own configure script and makefile, shared and static library,
# example programs and their tests.
fetch zlib zlib-make
export SPANLIGHT_RECORD_PROJECT=zlib
(cd "$root/zlib-make" && quiet env CC="$recorder gcc" CFLAGS="$cflags $cppflags" LDFLAGS="$ldflags" ./configure &&
  quiet make -j4 && quiet make test)

# zlib with CMake: Ninja with response files for every command, and make.
fetch zlib zlib-cmake
# Debian's zlib source leaves out win32/, which CMakeLists.txt names even off Windows.
mkdir -p "$root/zlib-cmake/win32" && touch "$root/zlib-cmake/win32/zlib1.rc"
export SPANLIGHT_RECORD_PROJECT=zlib-cmake-ninja
quiet cmake -S "$root/zlib-cmake" -B "$root/zlib-ninja" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=/usr/bin/cc -DCMAKE_C_COMPILER_LAUNCHER="$recorder" -DCMAKE_C_LINKER_LAUNCHER="$recorder" \
  -DCMAKE_NINJA_FORCE_RESPONSE_FILE=ON
quiet ninja -C "$root/zlib-ninja"
export SPANLIGHT_RECORD_PROJECT=zlib-cmake-make
quiet cmake -S "$root/zlib-cmake" -B "$root/zlib-cmake-make" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=/usr/bin/cc -DCMAKE_C_COMPILER_LAUNCHER="$recorder" -DCMAKE_C_LINKER_LAUNCHER="$recorder"
quiet make -C "$root/zlib-cmake-make" -j4

# lua5.4: Debian's makefile, which compiles with libtool as C and as C++.
fetch lua5.4 lua
# What debian/rules writes before the build.
printf '#ifndef _LUA_DEB_MULTIARCH_\n#define _LUA_DEB_MULTIARCH_\n#define DEB_HOST_MULTIARCH "%s"\n#endif\n' \
  "$(dpkg-architecture -qDEB_HOST_MULTIARCH)" > "$root/lua/src/lua5.4-deb-multiarch.h"
export SPANLIGHT_RECORD_PROJECT=lua5.4
(cd "$root/lua" && quiet make linux LIBTOOL="libtool --quiet" CC="$recorder gcc -std=gnu99" CXX="$recorder g++" &&
  quiet make -C src test LIBTOOL="libtool --quiet" V=5.4)

# bzip2: the static library and programs, their tests, and the shared library.
fetch bzip2 bzip2
export SPANLIGHT_RECORD_PROJECT=bzip2
(cd "$root/bzip2" &&
  quiet make libbz2.a bzip2 bzip2recover CC="$recorder gcc" CFLAGS="$cflags -Wall -Winline -D_FILE_OFFSET_BITS=64" \
    LDFLAGS="$ldflags" &&
  quiet make test CC="$recorder gcc" && quiet make clean &&
  quiet make -f Makefile-libbz2_so CC="$recorder gcc")

# Command lines of other build systems' shapes, recorded and not run.
export SPANLIGHT_RECORD_PROJECT=shapes
mkdir -p "$root/shapes"
(cd "$root/shapes" && SPANLIGHT_RECORD_DRY=1 python3 - "$recorder" "$here/shaped_commands.txt" <<'PYTHON'
import os, shlex, subprocess, sys
recorder, listing = sys.argv[1], sys.argv[2]
for line in open(listing):
    line = line.strip()
    if not line or line.startswith("#"):
        continue
    words = shlex.split(line)
    if words[0] == "response":
        os.makedirs(os.path.dirname(words[1]) or ".", exist_ok=True)
        with open(words[1], "w") as f:
            f.write(words[2])
        continue
    subprocess.run([recorder] + words, check=True)
PYTHON
)

python3 "$here/make_command_table.py" "$SPANLIGHT_RECORD_LOG" "$root" > "$output"
echo "recorded $(grep -c '^command' "$output") command lines into $output"
