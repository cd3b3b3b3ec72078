#!/usr/bin/env bash
# Stands in for gcc in the builds of real projects. Every command gets
# $SPANLIGHT_EXTRA_CFLAGS appended; a compile of one C source (-c) is also,
# by $SPANLIGHT_WRAP_MODE:
#   plain   compiled as it is;
#   corpus  preprocessed into $SPANLIGHT_CORPUS_DIR, then compiled;
#   instcc  preprocessed, rewritten by `instcc $SPANLIGHT_INSTCC_OPTIONS` and
#           the rewritten text compiled to the object the command asked for.
# Failures of instcc are logged to $SPANLIGHT_FAILURE_LOG and fail the command.
set -u
real_cc=${SPANLIGHT_REAL_CC:-gcc}
mode=${SPANLIGHT_WRAP_MODE:-plain}
read -r -a extra <<<"${SPANLIGHT_EXTRA_CFLAGS:-}"

args=("$@")
compile=0 source="" output="" rest=()
i=0
while (( i < ${#args[@]} )); do
  a=${args[i]}
  case "$a" in
    -c) compile=1 ;;
    -o) i=$((i + 1)); output=${args[i]:-} ;;
    -o*) output=${a#-o} ;;
    *.c) if [[ -z "$source" && "$a" != -* ]]; then source=$a; else rest+=("$a"); fi ;;
    *) rest+=("$a") ;;
  esac
  i=$((i + 1))
done

if (( ! compile )) || [[ -z "$source" || "$mode" == plain ]]; then
  exec "$real_cc" "$@" "${extra[@]}"
fi
[[ -n "$output" ]] || output=$(basename "${source%.c}").o

case "$mode" in
  corpus)
    dir=${SPANLIGHT_CORPUS_DIR:?}
    mkdir -p "$dir"
    "$real_cc" "${rest[@]}" "${extra[@]}" -E "$source" -o "$dir/$(basename "${source%.c}").i" || exit
    exec "$real_cc" "$@" "${extra[@]}"
    ;;
  instcc)
    work=$(mktemp -d "${TMPDIR:-/tmp}/spanlight-cc.XXXXXX") || exit 1
    trap 'rm -rf "$work"' EXIT
    stem=$(basename "${source%.c}")
    "$real_cc" "${rest[@]}" "${extra[@]}" -E "$source" -o "$work/$stem.i" || exit
    read -r -a options <<<"${SPANLIGHT_INSTCC_OPTIONS:--config:gcc12_c -no-cov}"
    # Each module needs identification strings of its own name.
    offset_var="cov0_$(printf '%s' "$PWD/$source" | md5sum | cut -c1-12)"
    if ! "${SPANLIGHT_INSTCC:?}" "${options[@]}" "$source" "$work/$stem.i" "$work/$stem.inst.c" \
         "$work/$stem.cwm" "${SPANLIGHT_FILTER:-/dev/null}" "$offset_var" 2>"$work/instcc.err"; then
      status=$?
      {
        echo "instcc exit $status on $PWD/$source"
        cat "$work/instcc.err"
      } >>"${SPANLIGHT_FAILURE_LOG:-/dev/stderr}"
      exit 1
    fi
    [[ -n "${SPANLIGHT_KEEP_DIR:-}" ]] && { mkdir -p "$SPANLIGHT_KEEP_DIR"; cp "$work/$stem.inst.c" "$work/$stem.cwm" "$SPANLIGHT_KEEP_DIR/"; }
    "$real_cc" "${rest[@]}" "${extra[@]}" -c -x c "$work/$stem.inst.c" -o "$output"
    ;;
  *)
    echo "cc_wrapper: unknown mode $mode" >&2
    exit 2
    ;;
esac
