#pragma once

// External and event functions. A function marked by an "external" or
// "event" pragma first asks the run-time library whether an external
// implementation is available under a generated name, calls it when it is,
// and runs its own body otherwise:
//
//   global N; if available(N), [outputs] = call(N, inputs...); else body; end
//
// N is "external_" or "event_", the function's name, "_" and a hash in
// lower-case hexadecimal of the function's name, the file's name and the
// names of the special directories (private, package and class folders)
// between the file and the first ordinary directory of the search path.

#include <cstdint>

#include "m2ir/context.h"

// The body of the function whose frame is current, wrapped in the external
// form when its variable carries the external or event mark; else `body`
// itself. Takes `body`.
template <class T>
term_node* wrap_external_function(_M_to_IR_T<T>* context, term_node* body);

// The 32-bit hash of a generated external name: the function's narrow name,
// then the last part of the file name, then each special directory that
// holds the file, innermost first, each hashed with the previous result as
// seed.
std::uint32_t mir_external_name_hash(const char* function_name, const char* file_name);
