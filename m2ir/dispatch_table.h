#pragma once

// The dispatch table: which handler translates which grammar rule (node
// kind) and which token code. Set-up copies its rows into the context's two
// handler arrays; every kind and code without a row has no handler, and
// convert_node raises mir_unrecognized_conversion for it.
//
// A row whose handler is not built yet holds a null handler under the name
// of the handler it will hold: adding a handler is writing it under
// m2ir/handlers/ and naming it in its row of dispatch_table.cpp.

#include <cstdint>
#include <span>

#include "m2ir/context.h"

enum mir_handler_table : std::uint32_t {
  mir_token_table = 0,  // rows indexed by token code
  mir_rule_table = 1,   // rows indexed by node kind
};

template <class T>
struct M_to_IR_handler_row {
  std::uint32_t table;         // mir_handler_table
  std::int32_t code;           // the token code or node kind
  M_to_IR_handler<T> handler;  // null while not built
  const char* handler_name;    // what the row's handler is
};

inline constexpr std::size_t mir_handler_row_count = 77;

// The rows, in the table's order; the same rows for both character types.
template <class T>
std::span<const M_to_IR_handler_row<T>, mir_handler_row_count> M_to_IR_handler_table();

// Zeroes both handler arrays of `context` and fills them from the table.
template <class T>
void mir_fill_handler_arrays(_M_to_IR_T<T>* context);
