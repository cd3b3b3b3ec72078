#!/usr/bin/env bash
# instcc -met on every source of real projects: each map's metrics read back
# unchanged (metrics_roundtrip), and every function's v(G) equals 1 + the
# `if`, `while`, `for`, `switch` and `case` keywords of its body as an
# independent scanner counts them in the same preprocessed text
# (vg_scanner).
#
# Usage: metrics_vg_crosscheck.sh INSTCC VG_SCANNER ROUNDTRIP [PROJECT...]
# The preprocessed sources come from $SPANLIGHT_METRICS_CORPUS/<project>/plain
# when that is set (as make_corpus.sh lays them out), otherwise from a build
# of the project's Debian source. Exit 77 (skip) when a project cannot be
# fetched.
set -uo pipefail
(( $# >= 3 )) || { echo "usage: metrics_vg_crosscheck.sh INSTCC VG_SCANNER ROUNDTRIP [PROJECT...]" >&2; exit 2; }
instcc=$(realpath "$1")
scanner=$(realpath "$2")
roundtrip=$(realpath "$3")
shift 3
projects=("$@")
(( ${#projects[@]} )) || projects=(zlib lua5.4)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/realcode/projects.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/spanlight-metrics.XXXXXX")
trap 'rm -rf "$work"' EXIT
: >"$work/cw_filter"  # every included file gets its block

# Prints the directory of project $1's preprocessed sources.
corpus_of() {
  local project=$1
  if [[ -n "${SPANLIGHT_METRICS_CORPUS:-}" && -d "$SPANLIGHT_METRICS_CORPUS/$project/plain" ]]; then
    echo "$SPANLIGHT_METRICS_CORPUS/$project/plain"
    return
  fi
  fetch_project "$project" >/dev/null || return 77
  copy_project "$project" "$work/tree-$project" || return 1
  SPANLIGHT_WRAP_MODE=corpus SPANLIGHT_CORPUS_DIR="$work/corpus-$project" \
    build_project "$project" "$work/tree-$project" "$here/realcode/cc_wrapper.sh" >"$work/build-$project.log" 2>&1 || {
    tail -n 30 "$work/build-$project.log" >&2
    return 1
  }
  echo "$work/corpus-$project"
}

status=0
for project in "${projects[@]}"; do
  corpus=$(corpus_of "$project")
  case $? in
    0) ;;
    77) echo "skipped: cannot fetch $project"; exit 77 ;;
    *) echo "$project: no preprocessed sources"; exit 1 ;;
  esac
  files=0 functions=0 failed=0
  for source in "$corpus"/*.i; do
    [[ -e "$source" ]] || continue
    base=$(basename "${source%.i}")
    dir="$work/run-$project/$base"
    mkdir -p "$dir"
    # The original file is named as the first line directive names it, so
    # that the main file's lines are file 0's.
    original=$(sed -n '1s/^# [0-9]* "\(.*\)".*/\1/p' "$source")
    [[ -n "$original" ]] || original="$base.c"
    mkdir -p "$dir/$(dirname "$original")"
    ln -sf "$source" "$dir/$original"
    if ! (cd "$dir" && "$instcc" -config:gcc12_c -met "$original" "$source" out.c map.cwm "$work/cw_filter" cov0123abc \
          >instcc.log 2>&1); then
      echo "$project/$base: instcc failed:"; tail -n 5 "$dir/instcc.log"
      failed=1; continue
    fi
    "$roundtrip" "$dir/map.cwm" || { echo "$project/$base: the metrics do not read back unchanged"; failed=1; }
    out=$("$scanner" "$dir/map.cwm" "$source") || { echo "$out" | tail -n 20; failed=1; }
    functions=$((functions + $(echo "$out" | tail -n 1 | sed -n 's/.*: \([0-9]*\) functions.*/\1/p')))
    files=$((files + 1))
  done
  (( files > 0 )) || { echo "$project: no preprocessed sources in $corpus"; failed=1; }
  echo "$project: $files sources, $functions functions checked$( ((failed)) && echo ', with differences (above)')"
  (( failed )) && status=1
done
exit $status
