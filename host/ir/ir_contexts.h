#pragma once

// The contexts of the host IR term library and their numbered entries.
//
// Set up in this order and cleared in the reverse one:
//   type context     (over a memory context)   types and constants
//   type-I/O context (over the type context)   named constants
//   IR context       (over memory and types)   terms and variables
//   common context   (over the three above)    common entries, name interning
//   builtin context  (over the common context) M builtin entries
// Every record is plain data that callers may embed and zero; a zeroed or
// cleared context may be cleared again harmlessly. A failing set-up raises
// the host's error and leaves the context cleared. A context belongs to one
// caller at a time and takes no lock.

#include <cstdint>

#include <boost/function.hpp>

#include <ir/ir_types.h>

// The most outputs each builtin gives, indexed by the builtin number that a
// builtin constant holds (the table of builtin entry 1).
struct mps_builtin_signature {
  const char* name;          // the builtin's registry name
  std::int32_t max_outputs;
};

// A numbered entry: a type, a constant, a name or a table, as the registry
// row of its number says; unused numbers hold null.
union mps_context_word {
  const void* any;
  _constant* constant;
  const _type* type;
  const char* name;
  const mps_builtin_signature* signatures;
};

// Entry numbers by role: the rows of ir_registry.def.
#define MPS_ROW_common(...) __VA_ARGS__
#define MPS_ROW_builtin(...)
#define MPS_TYPE(ctx, n, id, name, code) MPS_ROW_##ctx(id = n, )
#define MPS_BUILTIN(ctx, n, id, name, outs) MPS_ROW_##ctx(id = n, )
#define MPS_VALUE(ctx, n, id, name) MPS_ROW_##ctx(id = n, )
#define MPS_NAME(ctx, n, id, text) MPS_ROW_##ctx(id = n, )
#define MPS_TABLE(ctx, n, id, name) MPS_ROW_##ctx(id = n, )
enum class mps_common : unsigned {
#include <ir/ir_registry.def>
};
#undef MPS_ROW_common
#undef MPS_ROW_builtin
#define MPS_ROW_common(...)
#define MPS_ROW_builtin(...) __VA_ARGS__
enum class mps_builtin : unsigned {
#include <ir/ir_registry.def>
};
#undef MPS_ROW_common
#undef MPS_ROW_builtin
#undef MPS_TYPE
#undef MPS_BUILTIN
#undef MPS_VALUE
#undef MPS_NAME
#undef MPS_TABLE

// One more than the largest entry number of each context.
inline constexpr unsigned mps_common_entry_count = 215;
inline constexpr unsigned mps_builtin_entry_count = 909;

struct mps_type_state;
struct mps_type_io_state;
struct mps_ir_state;
struct mps_common_state;

struct _type_context {
  _memory_context* memory;
  mps_type_state* state;         // null while not set up
};

struct _type_io_context {
  _type_context* types;
  _memory_context* memory;
  mps_type_io_state* state;
};

struct _ir_context {
  _memory_context* memory;
  _type_context* types;
  mps_ir_state* state;
};

struct _common_context {
  _memory_context* memory;
  _ir_context* ir;
  _type_context* types;
  _type_io_context* type_io;
  _constant* true_constant;
  _constant* false_constant;
  const _type* double_type;
  const _type* string_type;
  std::uint16_t real_type_code;      // passed to mps_parse_orvant_real
  std::uint16_t complex_type_code;   // passed to mps_new_complex_constant_from_doubles
  std::uint16_t m_value_type_code;   // the code of the types of variables that hold M values
  std::uint16_t utf16;               // set up by umps_initialize_common_context
  mps_common_state* state;
  mps_context_word entries[mps_common_entry_count];
};

struct _common_context_M_builtin {
  _common_context* common;           // the first word
  std::uint16_t procedure_code;      // the name-constant (M-procedure) type code
  std::uint16_t m_function_code;     // the two function-reference type codes
  std::uint16_t m_ans_function_code;
  std::uint16_t set_up;
  mps_context_word entries[mps_builtin_entry_count];
};

void mps_initialize_type_context(_type_context* types, _memory_context* memory);
void mps_clear_type_context(_type_context* types);

void mps_initialize_type_io_context(_type_io_context* type_io, _type_context* types);
void mps_clear_type_io_context(_type_io_context* type_io);

void mps_initialize_ir_context(_ir_context* ir, _memory_context* memory, _type_context* types);
void mps_clear_ir_context(_ir_context* ir);

// The common context of 8-bit translation: its name function interns in a
// name table of its own. The UTF-16 form's name function gives the narrow
// form of the global UTF-16 symbol table, so that generated names agree
// with the names of UTF-16 translation.
void mps_initialize_common_context(_common_context* common, _type_io_context* type_io, _type_context* types,
                                   _ir_context* ir);
void umps_initialize_common_context(_common_context* common, _type_io_context* type_io, _type_context* types,
                                    _ir_context* ir);
void mps_clear_common_context(_common_context* common);

void mps_initialize_common_context_M_builtin(_common_context_M_builtin* builtins, _common_context* common);
void mps_clear_common_context_M_builtin(_common_context_M_builtin* builtins);

// Entries by role.
inline _constant* mps_common_constant(const _common_context* c, mps_common e) {
  return c->entries[static_cast<unsigned>(e)].constant;
}
inline const _type* mps_common_type(const _common_context* c, mps_common e) {
  return c->entries[static_cast<unsigned>(e)].type;
}
inline _constant* mps_builtin_constant(const _common_context_M_builtin* b, mps_builtin e) {
  return b->entries[static_cast<unsigned>(e)].constant;
}
inline const _type* mps_builtin_type(const _common_context_M_builtin* b, mps_builtin e) {
  return b->entries[static_cast<unsigned>(e)].type;
}
inline const char* mps_builtin_name(const _common_context_M_builtin* b, mps_builtin e) {
  return b->entries[static_cast<unsigned>(e)].name;
}
// The signature record of a builtin constant, or null for any other constant.
const mps_builtin_signature* mps_builtin_signature_of(const _common_context_M_builtin* builtins, const _constant* c);

// The common context's name function: interns a text and returns the stable
// narrow name. Replacing it with an empty function makes
// `mps_common_intern_name` throw boost::bad_function_call.
void mps_set_common_name_function(_common_context* common, boost::function<const char*(const char*)> name_function);
const char* mps_common_intern_name(_common_context* common, const char* text);

// The leak counter: constant references held outside the contexts
// themselves (by terms, tables, callers), live variables and live terms.
// A caller that has released everything it made sees all three at 0.
struct mps_live_counts {
  long constants;
  long variables;
  long terms;
};
mps_live_counts mps_ir_live_counts(const _ir_context* ir);
