#!/usr/bin/env bash
# Preprocesses every .cpp of the C++ real projects (tinyxml, tinyxml2) and of
# our own C++ test program with g++ -std=c++98 -E and each project's flags:
# OUTDIR/<project>/*.ii, a corpus for instcc's C++ grammar.
# Usage: make_cxx_corpus.sh OUTDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../realcode/projects.sh"
dest=${1:?usage: make_cxx_corpus.sh OUTDIR}

# preprocess PROJECT SRCDIR FLAGS...
preprocess() {
  local project=$1 dir=$2 f
  shift 2
  mkdir -p "$dest/$project"
  for f in "$dir"/*.cpp; do
    g++ "$@" -E "$f" -o "$dest/$project/$(basename "${f%.cpp}").ii"
  done
  echo "$project: $(ls "$dest/$project" | wc -l) files ($*)"
}

for p in "${REALCODE_CXX_PROJECTS[@]}"; do
  tree=$(fetch_project "$p")
  read -ra flags <<<"$(cxx_project_flags "$p")"
  preprocess "$p" "$tree" "${flags[@]}"
done
if compgen -G "$here/program/*.cpp" >/dev/null; then
  preprocess program "$here/program" -std=c++98 -O2 -Wall
fi
