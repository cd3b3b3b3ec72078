#!/usr/bin/env bash
# Preprocesses the library and test sources of the C++ real projects
# (tinyxml, tinyxml2, pugixml) and of our own C++ test program with
# g++ -std=c++98 -E and each project's flags: OUTDIR/<project>/*.ii, a
# corpus for instcc's C++ grammar.
# Usage: make_cxx_corpus.sh OUTDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../realcode/projects.sh"
dest=${1:?usage: make_cxx_corpus.sh OUTDIR}

# preprocess PROJECT SRCDIR SOURCES FLAGS...
preprocess() {
  local project=$1 dir=$2 f
  local -a sources
  read -ra sources <<<"$3"
  shift 3
  mkdir -p "$dest/$project"
  for f in "${sources[@]}"; do
    g++ "$@" -E "$dir/$f" -o "$dest/$project/$(basename "${f%.cpp}").ii"
  done
  echo "$project: $(ls "$dest/$project" | wc -l) files ($*)"
}

for p in "${REALCODE_CXX_PROJECTS[@]}"; do
  tree=$(fetch_project "$p")
  read -ra flags <<<"$(cxx_project_flags "$p")"
  preprocess "$p" "$tree" "$(cxx_project_sources "$p") $(cxx_project_test_sources "$p" "$tree")" "${flags[@]}"
done
if compgen -G "$here/program/*.cpp" >/dev/null; then
  preprocess program "$here/program" "$(cd "$here/program" && echo *.cpp)" -std=c++98 -O2 -Wall
fi
