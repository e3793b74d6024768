#pragma once

// The host IR term library's records: types, constants, variables, terms
// and lists, with the fields that callers read and write directly.
//
// Ownership in one place:
// - Constants belong to a type context. They are unique per value (making a
//   constant equal to a live one gives the same pointer, so constants compare
//   by pointer) and counted: every holder owns one reference.
// - Variables belong to an IR context and are counted the same way; two
//   distinct variables may share a name.
// - Terms belong to whoever holds them; a term owns its subterms, a constant
//   term one reference to its constant, a variable term one reference to its
//   variable, an abstraction one reference to each bound variable.
// - A list owns the references and terms it counts.

#include <cstddef>
#include <cstdint>

struct _memory_context;
struct mxArray_tag;
struct _type_context;
struct _type_io_context;
struct _ir_context;
struct _common_context;
struct _common_context_M_builtin;
struct variable_node;

// ---- Types ----------------------------------------------------------------

// What the constants of a type hold. Types of M values (the array type and
// the variable types of the builtin context) share the mxArray code.
enum mps_type_code : std::uint16_t {
  mps_code_none = 0,
  mps_code_int = 1,               // signed 32-bit integer
  mps_code_double = 2,
  mps_code_complex = 3,           // two doubles
  mps_code_boolean = 4,
  mps_code_string = 5,            // 8-bit characters with a length
  mps_code_ustring = 6,           // UTF-16 characters with a length
  mps_code_name = 7,              // a narrow name that is its own value (catalysts, named symbols)
  mps_code_procedure = 8,         // a narrow function name
  mps_code_m_function = 9,        // a procedure constant or a function variable
  mps_code_m_ans_function = 10,   // the same, called as a statement
  mps_code_builtin = 11,          // a builtin of the registry, by number
  mps_code_mxarray = 12,          // a host array (and variables holding M values)
  mps_code_function_variable = 13,
  mps_code_type = 14,             // a type as a value
  mps_code_double_vector = 15,    // element count in the type
  mps_code_complex_vector = 16,   // element count in the type
};

struct _type {
  std::uint16_t code;            // mps_type_code
  std::uint16_t reserved;
  std::uint32_t element_count;   // vector types: the number of elements
  const char* name;              // printable name: "double", "mxArray", "place(mxArray)", ...
};

// ---- Constants ------------------------------------------------------------

// Set in `_constant::flags` when an M-function or M-ans-function constant
// holds a function variable rather than a procedure constant.
inline constexpr std::uint16_t mps_constant_holds_variable = 1;
// Set in `_constant::flags` when an mxArray constant's array lies in a block
// of its type context's text storage instead of one of its own.
inline constexpr std::uint16_t mps_constant_array_in_text_storage = 2;

// `_constant::listed_at` of a constant not among those with term references.
inline constexpr std::uint32_t mps_not_listed = 0xFFFFFFFFu;

struct _constant {
  const _type* type;
  std::uint32_t references;
  // Of `references`, those that constant terms hold: when every term of the
  // only IR context over the type context goes at once, the constants drop
  // them in one step and the terms are not read (the library's own).
  std::uint32_t term_references;
  std::uint32_t hash;
  std::uint16_t flags;
  std::uint16_t pinned;          // references held by the contexts themselves
  std::uint32_t table_index;     // the constant's place in its type context's table
  std::uint32_t listed_at;       // its place among the constants with term references, or mps_not_listed
  union {
    std::int32_t int_value;                                    // mps_code_int
    double double_value;                                       // mps_code_double
    struct { double re, im; } complex_value;                   // mps_code_complex
    bool bool_value;                                           // mps_code_boolean
    struct { std::uint32_t length; const char* chars; } string;        // string, name, procedure
    struct { std::uint32_t length; const char16_t* chars; } ustring;   // mps_code_ustring
    _constant* constant;                                       // function constants over a procedure
    variable_node* variable;                                   // function constants over a variable
    mxArray_tag* array;                                        // mps_code_mxarray: owned by the constant
    const double* elements;                                    // vectors (complex: re, im per element)
    const _type* type_value;                                   // mps_code_type
    std::uint32_t builtin;                                     // mps_code_builtin: its builtin number
  } value;
};

// The value that `mps_new_constant` copies for a string, name or procedure
// constant (a name may pass its length as 0 and a NUL-terminated text).
struct mps_string_value {
  const char* chars;
  std::size_t length;
};
struct mps_ustring_value {
  const char16_t* chars;
  std::size_t length;
};

// ---- Source texts of constants ---------------------------------------------

// The texts a constant was written with, in one block from a memory context:
// the count, the block's size in bytes, `count` text pointers into the same
// block, then the NUL-terminated texts. A scalar has one text (a complex
// scalar two: real part, imaginary part); a vector one per element (two per
// complex element). An empty text is an empty string.
struct _constant_string_annotation {
  std::uint64_t count;
  std::uint64_t size;
};
// The annotation's text pointers (`count` of them, right after the header).
inline char** mps_annotation_texts(_constant_string_annotation* a) { return reinterpret_cast<char**>(a + 1); }
inline const char* const* mps_annotation_texts(const _constant_string_annotation* a) {
  return reinterpret_cast<const char* const*>(a + 1);
}

// ---- Variables ------------------------------------------------------------

struct variable_node {
  const char* name;              // interned narrow name; must outlive the variable
  const _type* annotation;       // the variable's type, or null
  void* source_annotation;       // an M function annotation, or null
  _ir_context* ir;               // the context the variable belongs to
  std::uint32_t references;
  std::uint32_t reserved;            // the front end's to use; zero when made
  std::uint16_t declaration_marker;  // set by a global or persistent declaration; the engine's to read
  // Of `references`, those that its context's terms hold (variable terms
  // and abstractions binding it): when every term of the context goes at
  // once, the variables drop them in one step and the terms are not read
  // (the library's own).
  std::uint32_t term_references;
};

// What a function variable records about its function. The record and its
// arrays (counted copies of the variables) come from the IR context's pools;
// `mps_delete_M_function_annotation` releases them, and the counts must stay
// those the arrays were made with.
struct _M_function_annotation {
  std::uint32_t function_type;   // the M_FUNCTION_TYPE it was made with
  std::uint32_t flags;           // bits 0-1: output-count marker; 2-3: input attribute (varargin);
                                 // 4-5: output attribute (varargout); other bits kept for callers
  std::int32_t input_count;
  std::int32_t output_count;
  variable_node** inputs;
  variable_node** outputs;
  std::uint8_t kind;             // bits 1-2: function kind (0 ordinary, 1 external, 2 event)
};

using M_FUNCTION_TYPE = unsigned int;

// ---- Terms ----------------------------------------------------------------

// A term's first 32 bits: the kind in the top two bits, the source position
// below (0 for none; a position past the 30 bits is clamped to the largest).
enum mps_term_kind : unsigned {
  mps_constant_term = 0,
  mps_variable_term = 1,
  mps_abstraction_term = 2,
  mps_application_term = 3,
};
inline constexpr std::uint32_t mps_position_mask = 0x3FFFFFFFu;

struct term_node {
  std::uint32_t header;          // kind << 30 | position
  std::uint32_t count;           // application: entries, operand 0 included; abstraction: bound variables;
                                 // constant term: the library's own (how its storage is shared), not to be read
  term_node* parent;             // the application or abstraction holding the term, or null
  union {
    _constant* constant;         // constant term
    variable_node* variable;     // variable term
    term_node** operands;        // application: operand 0 is the head
    variable_node** variables;   // abstraction: the bound variables
  };
  union {
    _constant_string_annotation* text;   // constant term: the text it was written with, or null
    term_node* body;                     // abstraction
    struct {
      std::uint32_t capacity;            // application: room of `operands`
      std::uint32_t record_class;        // application: the record's storage (the library's own)
    };
  };
};

inline mps_term_kind mps_kind(const term_node* t) { return static_cast<mps_term_kind>(t->header >> 30); }
inline unsigned long mps_position(const term_node* t) { return t->header & mps_position_mask; }
inline bool mps_is_constant_term(const term_node* t) { return t != nullptr && mps_kind(t) == mps_constant_term; }
inline bool mps_is_variable_term(const term_node* t) { return t != nullptr && mps_kind(t) == mps_variable_term; }
inline bool mps_is_abstraction(const term_node* t) { return t != nullptr && mps_kind(t) == mps_abstraction_term; }
inline bool mps_is_application(const term_node* t) { return t != nullptr && mps_kind(t) == mps_application_term; }
// The 30-bit form of a position: larger positions become the largest one.
inline std::uint32_t mps_clamp_position(unsigned long position) {
  return position > mps_position_mask ? mps_position_mask : static_cast<std::uint32_t>(position);
}
// Gives the term a new position; its kind stays.
inline void mps_set_position(term_node* t, unsigned long position) {
  t->header = (t->header & ~mps_position_mask) | mps_clamp_position(position);
}
// An application's entries: operand 0 (the head) and the operands after it.
inline std::uint32_t mps_operand_count(const term_node* app) { return app->count; }
inline term_node* mps_operand(const term_node* app, unsigned long i) { return app->operands[i]; }
inline term_node* mps_head(const term_node* app) { return app->operands[0]; }
// The constant of an application's head when the head is a constant term.
inline _constant* mps_head_constant(const term_node* t) {
  return mps_is_application(t) && t->count > 0 && mps_is_constant_term(t->operands[0]) ? t->operands[0]->constant
                                                                                       : nullptr;
}

// ---- Lists ----------------------------------------------------------------

// A list owns the terms (references) it counts; `capacity` is its room.
struct _term_list {
  term_node** terms;
  std::uint32_t count;
  std::uint32_t capacity;
};
struct _variable_list {
  variable_node** variables;
  std::uint32_t count;
  std::uint32_t capacity;
};
