#pragma once

// Import commands and the import scopes they open. An `import` command
// names a package (`pkg.*`) or one class or function by its full name; each
// name opens a scope that the owner of the enclosing statement list closes
// at the list's end. While a scope is open its name is among the context's
// `import_names`, which name resolution hands to the caller's find_class
// callback. Each scope also leaves a record (`import_scopes`) of its name
// and its source range, kept until the next translation starts.

#include <cstdint>

#include "m2ir/context.h"

// Makes room for `count` more open names and as many more scope records:
// each array grows to exactly what it then holds when it is too small.
template <class T>
void mir_reserve_import_scopes(_M_to_IR_T<T>* context, std::uint64_t count);

// Opens one scope per argument of the import command `node` (a CommandDual
// node), in order; the caller has made room for them. With the host's Java
// layer enabled, a name that does not end in ".*" must be a function or
// class the caller knows (is_function), else mir_illegal_import_argument is
// raised at it; the scopes opened before it stay open.
template <class T>
void translate_import(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// Opens a scope for `name` (of `length` units) at `position`; the caller has
// made room for it.
template <class T>
void mir_open_import_scope(_M_to_IR_T<T>* context, const T* name, std::uint64_t length, std::uint64_t position);

// Closes the `count` innermost open scopes: each record keeps `end` as the
// end of its range, and the open name is released.
template <class T>
void mir_close_innermost_import_scopes(_M_to_IR_T<T>* context, std::uint64_t count, std::uint64_t end);

// Whether `node` (a child of a statement list) is an import command.
template <class T>
bool mir_is_import_command(const _M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node);
