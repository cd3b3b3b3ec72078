// Which decisions can go both ways, and which code no passing test can run.
// A decision the compiler settles (`while (1)`, `do ... while (0)`,
// `if (sizeof (c) > 1)`) or a branch that only reports a failed assertion
// would count outcomes that never happen against the user.
#pragma once

#include <string_view>

namespace spanlight {

class Arena;
struct CPPGPNode;
struct TruthTable;

// Literals, `sizeof`, `_Alignof`, `__builtin_offsetof`, and casts and
// operators over them: the value is known when the program is compiled.
// Enumerators are not recognised (the names are not told apart from
// variables).
bool is_constant_expression(const CPPGPNode* expression);

// `__builtin_constant_p (x)`, alone or as an operand of `&&`, seen through
// parentheses: the branch it guards runs only where the compiler knows the
// answer already (the constant branch of glibc's optimised macros).
bool needs_constant_answer(const CPPGPNode* condition);

// A statement or expression that does nothing but call a function that
// reports a failed assertion and never returns (`__assert_fail`, ...),
// seen through parentheses, casts and `__extension__`.
bool only_calls_failure(const CPPGPNode* arm);

// The condition tree without its constant leaves (`x && 1` gives `x`); the
// tree itself when it has none; null when every leaf is constant.
const TruthTable* without_constant_conditions(Arena& arena, const TruthTable* table);

// The callee's name when `node` is a call of a plain identifier, else empty.
std::string_view called_name(const CPPGPNode* node);

}  // namespace spanlight
