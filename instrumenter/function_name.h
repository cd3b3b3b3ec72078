// The name under which a function definition is recorded: its declarator's
// tokens, `f( int x , char * p )`, qualified by the named scopes around it.
#pragma once

#include <string>
#include <string_view>

namespace spanlight {

struct CPPGPNode;

std::string build_function_name(const CPPGPNode* declarator, const std::string& scope_prefix);

// True for the functions that get no probes in their bodies (`malloc`,
// `exit`, ...), recognised by the name before the parameter list.
bool is_excluded_function(std::string_view name);

}  // namespace spanlight
