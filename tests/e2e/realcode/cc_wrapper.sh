#!/usr/bin/env bash
# Stands in for gcc in the builds of real projects. Every command gets
# $SPANLIGHT_EXTRA_CFLAGS appended; a compile of one C source (-c) is also,
# by $SPANLIGHT_WRAP_MODE:
#   plain   compiled as it is;
#   corpus  preprocessed into $SPANLIGHT_CORPUS_DIR, then compiled;
#   instcc  preprocessed, rewritten by `instcc $SPANLIGHT_INSTCC_OPTIONS` and
#           the rewritten text compiled to the object the command asked for.
# Failures of instcc are logged to $SPANLIGHT_FAILURE_LOG and fail the command.
#
# In instcc mode with $SPANLIGHT_MAP_DIR set, each compile keeps its module
# map there (named by its offset variable), and a link of objects (a program
# or a shared library) gets what the driver gives it at link time: the
# instrumented modules are found by their identification strings in the
# objects and archives linked, and $SPANLIGHT_MAKE_COVMAP writes their offset
# module (OUTPUT.mmp as the master map's name, so the output writes
# OUTPUT.cvr), which is linked with $SPANLIGHT_RUNTIME_LIB. OUTPUT.locs beside
# the maps holds the output's number of locations.
set -u
real_cc=${SPANLIGHT_REAL_CC:-gcc}
mode=${SPANLIGHT_WRAP_MODE:-plain}
read -r -a extra <<<"${SPANLIGHT_EXTRA_CFLAGS:-}"

args=("$@")
compile=0 source="" output="" rest=() inputs=() no_link=0
i=0
while (( i < ${#args[@]} )); do
  a=${args[i]}
  case "$a" in
    -c) compile=1 ;;
    -E|-S|-M|-MM) no_link=1; rest+=("$a") ;;
    *.o|*.sho|*.lo|*.a) inputs+=("$a"); rest+=("$a") ;;
    -o) i=$((i + 1)); output=${args[i]:-} ;;
    -o*) output=${a#-o} ;;
    *.c) if [[ -z "$source" && "$a" != -* ]]; then source=$a; else rest+=("$a"); fi ;;
    *) rest+=("$a") ;;
  esac
  i=$((i + 1))
done

# A link of objects: the offset module of the instrumented modules among
# them. A module's identification string coVM_S names its offset variable
# cov0_S and so its map.
link_instrumented() {
  local dir=$SPANLIGHT_MAP_DIR program maps=() total=0 variable
  program=$(basename "${output:-a.out}")
  for variable in $(grep -aohE 'coVM_[0-9a-f]{12}' "${inputs[@]}" 2>/dev/null | sort -u); do
    [[ -f "$dir/cov0_${variable#coVM_}.cwm" ]] && maps+=("$dir/cov0_${variable#coVM_}.cwm")
  done
  (( ${#maps[@]} )) && total=$(awk 'p { s += $1; p = 0 } /^#num_locs/ { p = 1 } END { print s + 0 }' "${maps[@]}")
  if (( total == 0 )); then
    exec "$real_cc" "$@" "${extra[@]}"
  fi
  "${SPANLIGHT_MAKE_COVMAP:?}" --mmp "$dir/$program.mmp" "$dir/_covmap_$program.c" "${maps[@]}" || exit 1
  # Position-independent: shared libraries get one too.
  "$real_cc" -fPIC -c "$dir/_covmap_$program.c" -o "$dir/_covmap_$program.o" || exit 1
  echo "$total" >"$dir/$program.locs"
  exec "$real_cc" "$@" "${extra[@]}" "$dir/_covmap_$program.o" "${SPANLIGHT_RUNTIME_LIB:?}" -pthread
}

if (( ! compile && ! no_link && ${#inputs[@]} )) && [[ "$mode" == instcc && -n "${SPANLIGHT_MAP_DIR:-}" ]]; then
  link_instrumented "$@"
fi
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
    if [[ -n "${SPANLIGHT_MAP_DIR:-}" ]]; then
      # Renamed into place whole: a link running beside this compile reads
      # only complete maps.
      mkdir -p "$SPANLIGHT_MAP_DIR" &&
      cp "$work/$stem.cwm" "$SPANLIGHT_MAP_DIR/$offset_var.cwm.part" &&
      mv "$SPANLIGHT_MAP_DIR/$offset_var.cwm.part" "$SPANLIGHT_MAP_DIR/$offset_var.cwm" || exit 1
    fi
    "$real_cc" "${rest[@]}" "${extra[@]}" -c -x c "$work/$stem.inst.c" -o "$output"
    ;;
  *)
    echo "cc_wrapper: unknown mode $mode" >&2
    exit 2
    ;;
esac
