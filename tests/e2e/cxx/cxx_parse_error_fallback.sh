#!/usr/bin/env bash
# A C++ source instcc cannot read: g++ compiles it with -std=c++11, but
# spanrun gives every g++ source instcc's C++98 configuration (gcc12_c++ in
# tool-options/gnu.options, whatever -std says), which has no `enum class`.
# Without -k spanrun fails with instcc's "Parse Error" block pointing at it
# and writes no object; with -k it compiles with the original command, and
# the program links through spanrun and runs.
#
#   cxx_parse_error_fallback.sh        (CW_HOME: the installation tree)
set -uo pipefail
name=cxx_parse_error_fallback
source "$(dirname "$0")/common.sh"
cd "$work" || exit 1

# instcc stops at line 4's `class`: its block shows the line up to that token
# and a caret under the token's last character.
cat >color.cpp <<'EOS'
extern "C" int printf(const char*, ...);
int shade(int level) { return level > 2 ? 2 : level; }

enum class Color { red, green };

int main()
{
  Color c = Color::green;
  printf("color %d shade %d\n", static_cast<int>(c), shade(7));
  return 0;
}
EOS
step "g++ -std=c++11 compiles it" g++ -std=c++11 -c color.cpp -o plain.o || finish
rm -f plain.o

"$spanrun" -q -cdc g++ -std=c++11 -c color.cpp 2>err.txt
code=$?
[[ $code -eq 1 ]] && echo "ok   [$name]: spanrun without -k fails" || fail "spanrun without -k exited with $code"
[[ -e color.o ]] && fail "color.o written without -k"
expected=$(printf '\nParse Error :\n"color.cpp":4\n%s\n%*s' "enum class" 10 "^")
[[ "$(head -n 5 err.txt)" == "$expected" ]] && echo "ok   [$name]: the Parse Error block names color.cpp:4" ||
  { fail "no Parse Error block at color.cpp:4"; diff <(echo "$expected") <(head -n 5 err.txt); }
grep -qx "spanrun error: Couldn't execute probeweave: Command exited with code 250" err.txt ||
  fail "no spanrun error after the Parse Error block: $(cat err.txt)"

"$spanrun" -q -k -cdc g++ -std=c++11 -c color.cpp 2>err.txt || fail "spanrun -k failed: $(cat err.txt)"
grep -qx 'spanrun warning: Instrumentation failed, so executing original command' err.txt &&
  echo "ok   [$name]: spanrun -k falls back to the original command" || fail "no -k warning: $(cat err.txt)"
[[ -s color.o ]] || fail "-k wrote no color.o"
step "link through spanrun" "$spanrun" -q -k -cdc g++ -o color color.o || finish
[[ "$(./color)" == "color 1 shade 2" ]] && echo "ok   [$name]: the program runs" || fail "the program printed '$(./color)'"
finish
