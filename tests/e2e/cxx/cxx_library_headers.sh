#!/usr/bin/env bash
# g++ 12's C++98 library headers (<cstdio> <cstring> <string> <vector>
# <map> <iostream> <algorithm>, then the rest of the C++98 library),
# preprocessed at -std=c++98, read whole by instcc under gcc12_c++; at every
# coverage level the instrumented text is still C++ that g++ accepts.
set -uo pipefail
name=cxx_library_headers
source "$(dirname "$0")/common.sh"
instcc=$CW_HOME/lib/instcc

printf '#include <%s>\n' cstdio cstring string vector map iostream algorithm \
  list set deque sstream fstream stdexcept memory utility functional numeric iomanip bitset queue stack \
  cmath cstdlib limits iterator climits ctime cassert typeinfo exception new valarray complex locale \
  >"$work/headers.cpp"
step "preprocess the headers: g++ -std=c++98 -E" \
  g++ -std=c++98 -E "$work/headers.cpp" -o "$work/headers.ii" || finish
for level in no-cov sc dc cdc mcc; do
  step "instcc -$level" "$instcc" -config:gcc12_c++ "-$level" -met "$work/headers.cpp" "$work/headers.ii" \
    "$work/headers.$level.ii" "$work/headers.$level.cwm" /dev/null cov0V &&
    step "g++ accepts the -$level text" g++ -std=c++98 -fsyntax-only -x c++ "$work/headers.$level.ii"
done
finish
