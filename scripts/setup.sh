#!/usr/bin/env bash
# Installs what building and testing Spanlight needs on Debian 12.
# Silent when everything is present; as root it installs what is missing
# (one `apt-get update` first); otherwise it says what to install and fails.
set -euo pipefail

# Tools and Debian packages the build and the tests use. Later work adds to this list.
packages=(
  g++ cmake make flex bison
  libgtest-dev libgmock-dev libbenchmark-dev
  dpkg-dev time
  clang autoconf automake libtool autopoint
  valgrind
  llvm libclang-dev llvm-dev python3
  libcpp-httplib-dev nlohmann-json3-dev chromium lcov libxml2-utils openjdk-17-jdk-headless junit4
)
# npm comes with some builds of node; Debian's own package only where it does not.
command -v npm >/dev/null || packages+=(npm)

# playwright-core (npm) drives chromium in the browser tests. It goes into a
# folder of the worktree that git ignores; a machine without the npm registry
# has the browser tests skip with that reason.
playwright_dir="$(cd "$(dirname "$0")/.." && pwd)/tools/node"
playwright_version=1.66.0
install_playwright() {
  [[ -f "$playwright_dir/node_modules/playwright-core/package.json" ]] && return 0
  command -v npm >/dev/null || { echo "setup: npm missing, browser tests will skip" >&2; return 0; }
  echo "setup: npm install playwright-core@$playwright_version into $playwright_dir"
  mkdir -p "$playwright_dir"
  npm install --silent --no-audit --no-fund --prefix "$playwright_dir" "playwright-core@$playwright_version" >/dev/null ||
    echo "setup: npm install failed, browser tests will skip" >&2
}

src_list=/etc/apt/sources.list.d/spanlight-src.sources

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

# True when apt already knows a deb-src entry for bookworm main.
have_deb_src() {
  grep -qsE '^[[:space:]]*deb-src[[:space:]].*[[:space:]]bookworm[[:space:]].*\bmain\b' \
      /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    # deb822 stanzas: Types, Suites and Components of one stanza must all fit.
    awk 'BEGIN{RS=""; found=0}
         /(^|\n)Types:[^\n]*deb-src/ && /(^|\n)Suites:[^\n]*bookworm([ \n]|$)/ &&
         /(^|\n)Components:[^\n]*main/ {found=1}
         END{exit !found}' "$f" && return 0
  done
  return 1
}

# The mirror the machine already uses for bookworm's binary packages.
debian_mirror() {
  local uri
  uri=$(awk 'BEGIN{RS=""}
             /(^|\n)Types:[^\n]*deb/ && /(^|\n)Suites:[^\n]*bookworm([ \n]|$)/ {
               if (match($0, /(^|\n)URIs:[ \t]*[^ \t\n]+/)) {
                 s = substr($0, RSTART, RLENGTH); sub(/^\n?URIs:[ \t]*/, "", s); print s; exit
               }
             }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [[ -z "$uri" ]]; then
    uri=$(awk '$1 == "deb" && $0 ~ / bookworm / {for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) {print $i; exit}}' \
          /etc/apt/sources.list 2>/dev/null || true)
  fi
  printf '%s' "$uri"
}

have_source_index() {
  compgen -G '/var/lib/apt/lists/*bookworm_main_source_Sources*' >/dev/null
}

need_src_entry=0
have_deb_src || need_src_entry=1
need_src_index=0
have_source_index || need_src_index=1

if (( ${#missing[@]} == 0 && need_src_entry == 0 && need_src_index == 0 )); then
  install_playwright
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  {
    echo "setup: this machine lacks what the build needs, and only root can install it."
    (( ${#missing[@]} )) && echo "  apt-get update && apt-get install -y ${missing[*]}"
    (( need_src_entry )) && echo "  add a deb-src entry for bookworm main to the apt sources"
    (( need_src_entry || need_src_index )) && echo "  apt-get update"
  } >&2
  exit 1
fi

if (( need_src_entry )); then
  mirror=$(debian_mirror)
  if [[ -z "$mirror" ]]; then
    echo "setup: no bookworm entry found in the apt sources to copy a deb-src entry from" >&2
    exit 1
  fi
  echo "setup: adding a deb-src entry for bookworm main ($src_list)"
  cat >"$src_list" <<EOF
Types: deb-src
URIs: $mirror
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fi

export DEBIAN_FRONTEND=noninteractive
echo "setup: apt-get update"
apt-get update -qq -o DPkg::Lock::Timeout=600
if (( ${#missing[@]} )); then
  echo "setup: installing ${missing[*]}"
  apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null
fi
install_playwright
