#!/usr/bin/env bash
# Builds each real project once per mode with a compiler wrapper that keeps
# the preprocessed copy of every source: DEST/<project>/<mode>/*.i.
# Usage: make_corpus.sh DEST [project...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/projects.sh"
dest=${1:?usage: make_corpus.sh DEST [project...]}
shift
projects=("$@")
(( ${#projects[@]} )) || projects=("${REALCODE_PROJECTS[@]}")
for p in "${projects[@]}"; do
  for mode in plain debian; do
    work=$(mktemp -d)
    copy_project "$p" "$work"
    extra=""
    [[ $mode == debian ]] && extra=$DEBIAN_CFLAGS
    SPANLIGHT_WRAP_MODE=corpus SPANLIGHT_CORPUS_DIR="$dest/$p/$mode" SPANLIGHT_EXTRA_CFLAGS="$extra" \
      build_project "$p" "$work" "$here/cc_wrapper.sh" >"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
    rm -f "$dest/$p/$mode"/ztest*.i
    echo "$p $mode: $(ls "$dest/$p/$mode" | wc -l) files"
    rm -rf "$work" "$work.log"
  done
done
