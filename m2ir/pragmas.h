#pragma once

// What the driver does with the compiler pragmas of a text, when the
// context's compiler-pragma option is set: it warns about the pragmas that
// translation does not support, queues the positions of `external` and
// `event` pragmas, and enters the names of `function` pragmas among the
// called procedures (warning about names that are not functions).

#include <cstdint>

#include "frontend/lexer/pragma_context.h"
#include "m2ir/context.h"

template <class T>
void mir_act_on_pragmas(_M_to_IR_T<T>* context, const _compiler_pragma_T* records, std::uint64_t count);

// The warning for a `function` pragma name that is no function: that a
// method is used, when the is-method callback says so, else that only
// functions return values. Nothing when warnings are off.
template <class T>
void warn_pragma_function_name(_M_to_IR_T<T>* context, unsigned long position, const T* name);
