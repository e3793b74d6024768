#pragma once

// The builtin functions the mfe host knows by name (builtin_functions.def).

#include <string_view>

namespace mfe_tool {

// Whether `name` is a function of the standard library table.
bool is_builtin_function(std::string_view name);

}  // namespace mfe_tool
