#include "m2ir/handlers/tokens.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <array/mx_array.h>
#include <ir/ir_constants.h>
#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/calls.h"
#include "m2ir/context_memory.h"
#include "m2ir/display.h"
#include "m2ir/dispatcher.h"
#include "m2ir/dotted_names.h"
#include "m2ir/index_chains.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/term_support.h"
#include "m2ir/value_builders.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

template <class T>
std::string location_of(_M_to_IR_T<T>* context, const Tree<T>* token) {
  return mir_location_text(context, first_token_position_nonnull(token));
}

// The literal's value as a 32-bit integer, when it is one exactly. Values
// outside the range, infinities and NaNs are ruled out before converting.
bool exact_int32(double x, std::int32_t* out) {
  if (!std::isfinite(x)) return false;
  if (x < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      x > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return false;
  }
  const auto i = static_cast<std::int32_t>(x);
  if (static_cast<double>(i) != x) return false;
  *out = i;
  return true;
}

// The value of a literal of digits alone, up to nine of them: an int32
// whatever they are, which the general road would reach through a double
// constant it then drops.
template <class T>
bool small_integer_literal(const T* text, std::size_t length, std::int32_t* out) {
  constexpr std::size_t kInt32Digits = 9;
  if (length == 0 || length > kInt32Digits) return false;
  std::int32_t value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < T('0') || text[i] > T('9')) return false;
    value = 10 * value + static_cast<std::int32_t>(text[i] - T('0'));
  }
  *out = value;
  return true;
}

// The value of a literal of at most 15 digits, with at most one point and
// an optional exponent (e, E, d or D), whose power of ten is at most 22 away
// from the digits (no suffix). Such digits make an integer that a double
// holds exactly, and so is the power of ten: their quotient or product,
// rounded once, is the double nearest the decimal value, as the general
// reader gives it, without its copy of the text and its strtod.
template <class T>
bool short_decimal_literal(const T* text, std::size_t length, double* out) {
  constexpr std::size_t kExactDigits = 15;
  constexpr int kExactPower = 22;
  constexpr int kExponentDigits = 3;  // more cannot keep the power in range
  static constexpr double kPowersOfTen[kExactPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint64_t digits = 0;
  std::size_t count = 0;
  int after_point = 0;
  bool point = false;
  std::size_t i = 0;
  for (; i < length; ++i) {
    const T c = text[i];
    if (c == T('.') && !point) {
      point = true;
    } else if (c >= T('0') && c <= T('9')) {
      if (++count > kExactDigits) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(c - T('0'));
      if (point) ++after_point;
    } else {
      break;
    }
  }
  if (count == 0) return false;
  int exponent = 0;
  if (i < length) {
    const T letter = text[i++];
    if (letter != T('e') && letter != T('E') && letter != T('d') && letter != T('D')) return false;
    bool negative = false;
    if (i < length && (text[i] == T('+') || text[i] == T('-'))) negative = text[i++] == T('-');
    if (i == length || length - i > static_cast<std::size_t>(kExponentDigits)) return false;
    for (; i < length; ++i) {
      if (text[i] < T('0') || text[i] > T('9')) return false;
      exponent = exponent * 10 + static_cast<int>(text[i] - T('0'));
    }
    if (negative) exponent = -exponent;
  }
  const int power = exponent - after_point;
  if (power < -kExactPower || power > kExactPower) return false;
  const double whole = static_cast<double>(digits);
  *out = power < 0 ? whole / kPowersOfTen[-power] : whole * kPowersOfTen[power];
  return true;
}

// The letter after the digits of an imaginary literal.
template <class T>
bool is_imaginary_unit(T c) {
  return c == T('i') || c == T('j');
}

// Releases an annotation block unless it was handed on.
struct annotation_owner {
  _memory_context* memory;
  _constant_string_annotation* text = nullptr;
  ~annotation_owner() {
    if (text != nullptr) ut_mem_free(memory, text);
  }
  _constant_string_annotation* release() {
    _constant_string_annotation* t = text;
    text = nullptr;
    return t;
  }
};

// The application of the literal builtin to a term of `c` (taken) with its text.
template <class T>
term_node* literal_term(_M_to_IR_T<T>* context, unsigned long position, _constant* c, annotation_owner* text,
                        mps_builtin literal) {
  term_node* app = nullptr;
  try {
    app = mps_make_literal_application(context->builtin_context, context->constant_string_annotations, position,
                                       mir_builtin(context, literal), c, text->text);
  } catch (...) {
    mps_delete_constant(context->type_context, c);
    throw;
  }
  text->release();
  return app;
}

template <class T>
term_node* finish_value(_M_to_IR_T<T>* context, term_node* value, const Tree<T>* token) {
  return mir_outputs_pending(context) ? wrap_identity(context, value, token) : value;
}

mxArray_tag* string_array(const char* text, std::size_t length) {
  return matrix::detail::noninlined::mx_array_api::mxCreateStringFromNChars_UTF8(text, length);
}
mxArray_tag* string_array(const char16_t* text, std::size_t length) {
  return matrix::detail::noninlined::mx_array_api::mxCreateStringFromNChars_UTF16(text, length);
}

// The room of the fixed buffer of a shell command.
constexpr std::size_t shell_command_room = 80;

// The value of an imaginary literal of short decimal digits, or null when
// its digits need the general reader.
template <class T>
term_node* short_imaginary_literal(_M_to_IR_T<T>* context, Tree<T>* token) {
  const unsigned long position = token->leaf.position;
  const std::size_t length = static_cast<std::size_t>(token->leaf.length);
  double decimal = 0;
  if (!short_decimal_literal(token->leaf.text, length - 1, &decimal)) return nullptr;
  const _type* type = mps_type_of_code(context->type_context, context->common_context->complex_type_code);
  if (type == nullptr || type->code != mps_code_complex) return nullptr;
  annotation_owner none{context->memory_context};
  const double parts[2] = {0.0, decimal};
  term_node* value = literal_term(context, position, mps_new_constant(context->type_context, type, parts), &none,
                                  mps_builtin::complex_literal);
  return finish_value(context, value, token);
}

// A number literal read by the general reader, with its text kept when the
// translation keeps the texts of constants. Out of line: most literals are
// numbers of few digits, read on the short roads.
template <class T>
[[gnu::noinline]] term_node* convert_number_by_reader(_M_to_IR_T<T>* context, Tree<T>* token) {
  const unsigned long position = token->leaf.position;
  // The literal's characters as 8-bit text (digits, point, exponent, i, j).
  std::string text(static_cast<std::size_t>(token->leaf.length), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint32_t>(token->leaf.text[i]);
    text[i] = c < 0x80 ? static_cast<char>(c) : '?';
  }
  annotation_owner annotation{context->memory_context};
  const char* stop = text.c_str();
  _constant* parsed = mps_parse_orvant_real(context->type_io_context, &stop, context->common_context->real_type_code,
                                            context->constant_string_annotations != nullptr ? &annotation.text : nullptr);
  // A literal whose digits are followed by i or j is imaginary.
  const bool imaginary = is_imaginary_unit(*stop);
  term_node* value;
  if (!imaginary) {
    std::int32_t i = 0;
    if (exact_int32(parsed->value.double_value, &i)) {
      mps_delete_constant(context->type_context, parsed);
      value =
          literal_term(context, position, context->small_ints.reference(i), &annotation, mps_builtin::int_to_mxarray);
    } else {
      value = literal_term(context, position, parsed, &annotation, mps_builtin::real_literal);
    }
  } else {
    _constant* zero = nullptr;
    _constant* complex = nullptr;
    try {
      zero = mps_new_double_constant(context->common_context, 0.0);
      complex = mps_new_complex_constant_from_doubles(context->common_context, context->common_context->complex_type_code,
                                                      zero, parsed);
    } catch (...) {
      mps_delete_constant(context->type_context, zero);
      mps_delete_constant(context->type_context, parsed);
      throw;
    }
    mps_delete_constant(context->type_context, zero);
    mps_delete_constant(context->type_context, parsed);
    annotation_owner combined{context->memory_context};
    if (annotation.text != nullptr) {
      try {
        combined.text = mps_combine_constant_string_annotation(context->memory_context, nullptr, annotation.text);
      } catch (...) {
        mps_delete_constant(context->type_context, complex);
        throw;
      }
    }
    value = literal_term(context, position, complex, &combined, mps_builtin::complex_literal);
  }
  return finish_value(context, value, token);
}

}  // namespace

// Out of line: the calls of names found by import or inside parfor and spmd.
template <class T>
[[gnu::noinline]] term_node* mir_call_by_name(_M_to_IR_T<T>* context, const T* name, unsigned long position) {
  _constant* head = mir_call_head_constant_narrow(context, mir_narrow_name(context, name));
  return complete_call_application(context, new_call_application(context, head, position, 0), position);
}

template <class T>
term_node* convert_number_token(_M_to_IR_T<T>* context, Tree<T>* token) {
  const unsigned long position = token->leaf.position;
  const std::size_t length = static_cast<std::size_t>(token->leaf.length);
  if (context->constant_string_annotations != nullptr || context->common_context->real_type_code != mps_code_double) {
    return convert_number_by_reader(context, token);
  }
  std::int32_t small = 0;
  if (small_integer_literal(token->leaf.text, length, &small)) {
    annotation_owner none{context->memory_context};
    term_node* value =
        literal_term(context, position, context->small_ints.reference(small), &none, mps_builtin::int_to_mxarray);
    return finish_value(context, value, token);
  }
  // An imaginary literal of short decimal digits: the complex constant of 0
  // and their value, made without the general reader's double constants. Its
  // last letter is no digit, so the real road below would not read it.
  if (length > 1 && is_imaginary_unit(token->leaf.text[length - 1])) {
    if (term_node* value = short_imaginary_literal(context, token)) return value;
    return convert_number_by_reader(context, token);
  }
  double decimal = 0;
  if (short_decimal_literal(token->leaf.text, length, &decimal)) {
    annotation_owner none{context->memory_context};
    std::int32_t i = 0;
    term_node* value =
        exact_int32(decimal, &i)
            ? literal_term(context, position, context->small_ints.reference(i), &none, mps_builtin::int_to_mxarray)
            : literal_term(context, position, mps_new_double_constant(context->common_context, decimal), &none,
                           mps_builtin::real_literal);
    return finish_value(context, value, token);
  }
  return convert_number_by_reader(context, token);
}

template <class T>
term_node* convert_string_token(_M_to_IR_T<T>* context, Tree<T>* token) {
  _constant* c =
      mps_parse_orvant_string_to_array<T>(context->builtin_context, token->leaf.text, token->leaf.length);
  term_node* value = nullptr;
  try {
    value = mps_make_constant_reference_term(context->common_context, token->leaf.position, c);
  } catch (...) {
    mps_delete_constant(context->type_context, c);
    throw;
  }
  return finish_value(context, value, token);
}

template <class T>
term_node* convert_colon_token(_M_to_IR_T<T>* context, Tree<T>* token) {
  _end_index_T<T>* record = context->index_context;
  if (record == nullptr || record->indexed_object == nullptr) {
    mxErrMsgId(lt::mir_invalid_colon_index(location_of(context, token)));
  }
  record->size_used = 1;
  return mps_new_constant_application_M_builtin_constant(context->builtin_context, token->leaf.position,
                                                         mir_builtin(context, mps_builtin::all_indices), 0, nullptr);
}

template <class T>
term_node* convert_end_token(_M_to_IR_T<T>* context, Tree<T>* token) {
  _end_index_T<T>* record = context->index_context;
  if (record == nullptr || (record->indexed_node == nullptr && record->indexed_object == nullptr)) {
    mxErrMsgId(lt::mir_invalid_end_index(location_of(context, token)));
  }
  record->size_used = 1;
  record->end_used = 1;
  _ir_context* ir = context->ir_context;
  const unsigned long position = token->leaf.position;
  _constant* end = mir_builtin(context, mps_builtin::end_value);
  mir_term_owner app(ir, mir_new_headed_application(ir, position, 3, end));
  term_node* value;
  if (record->indexed_node != nullptr) {
    if (record->highest_temporary_count > context->temporaries_count) {
      context->temporaries_count = record->highest_temporary_count;
    }
    value = convert_node(context, record->indexed_node);
  } else if (mps_is_variable_term(record->indexed_object)) {
    term_node* copy = mps_clone_term(ir, record->indexed_object);
    mir_term_owner owned(ir, copy);
    term_node* read = mir_read_without_outputs(context) ? mps_make_dereference0_term(context->common_context, copy)
                                                        : mps_make_dereference_term(context->common_context, copy);
    owned.reset(read);
    value = named_variable_application(context, read);
    owned.release();
  } else {
    value = mps_clone_term(ir, record->indexed_object);
  }
  mir_append(ir, app.get(), value);
  // An int wrapped as an array; the int term is released when the wrapping
  // cannot be made (the wrapper then takes nothing).
  auto int_array = [&](std::int32_t value) {
    mir_term_owner n(ir, context->small_ints.term(position, value));
    term_node* wrapped = mps_make_int_to_mxarray(context->builtin_context, n.get());
    n.release();
    return wrapped;
  };
  mir_append(ir, app.get(), int_array(record->argument_position));
  mir_append(ir, app.get(), int_array(record->argument_count));
  return bind_application_outputs(context, app.release(), end);
}

namespace {

// Marks the enclosing function as one that reads nargout when the function
// `entry` names is nargout.
template <class T>
[[gnu::noinline]] void note_nargout_call(_M_to_IR_T<T>* context, const _symbol_entry_T<T>* entry) {
  const T* function_name = entry->variable != nullptr ? mir_interned_name(context, entry->variable->name) : entry->name;
  const char* nargout = mps_builtin_name(context->builtin_context, mps_builtin::nargout_name);
  if (nargout == nullptr || std::strcmp(mir_narrow_name(context, function_name), nargout) != 0) return;
  auto* annotation = static_cast<_M_function_annotation*>(
      mps_get_variable_source_annotation(context->ir_context, context->function_frame->variable));
  if (annotation != nullptr) annotation->flags = (annotation->flags & ~3u) | 1u;
}

// The call of the class an import names for `name`, or null when `name` is
// a variable or no import names such a class. Out of line: few lists import.
template <class T>
[[gnu::noinline]] term_node* call_of_imported_class(_M_to_IR_T<T>* context, const T* name, unsigned long position) {
  const _symbol_entry_T<T>* entry = mir_symbol_entry(context, name);
  if (entry != nullptr && (entry->flags & mir_symbol_variable) != 0) return nullptr;
  const T* found = context->find_class(context->import_names_count, context->import_names, name, 1);
  return found != nullptr ? mir_call_by_name(context, found, position) : nullptr;
}

}  // namespace

template <class T>
term_node* convert_identifier_token(_M_to_IR_T<T>* context, Tree<T>* token) {
  const T* name = token->leaf.text;
  const unsigned long position = token->leaf.position;
  if (context->import_names_count != 0 && context->find_class != nullptr) {
    if (term_node* call = call_of_imported_class(context, name, position)) return call;
  }
  int usage = mir_usage_either;
  _symbol_entry_T<T>* entry = resolve_identifier(context, &usage, token);
  _ir_context* ir = context->ir_context;
  if (usage == mir_usage_variable) {
    term_node* value = mir_read_variable(context, mps_new_variable_term(ir, position, entry->variable), entry);
    return finish_value(context, value, token);
  }
  if (usage != mir_usage_function) {
    if (context->parfor_depth != 0 || context->spmd_depth != 0) return mir_call_by_name(context, name, position);
    _symbol_entry_T<T>* read_entry = nullptr;
    // The resolved entry is still the name's innermost one.
    term_node* variable = variable_term_for_entry(context, name, position, entry, &read_entry);
    term_node* read = mir_read_variable(context, variable, read_entry);
    if (context->is_script_file && !mir_outputs_pending(context)) return read;
    // Without pending outputs nothing on the way pushes an entry (their
    // targets would be resolved), so the read's entry is still the name's.
    const bool pending = mir_outputs_pending(context);
    term_node* result = new_variable_or_call(context, read, static_cast<_symbol_entry_T<T>*>(nullptr), name, position,
                                             nullptr, nullptr, read_entry);
    _symbol_entry_T<T>* current = pending ? mir_symbol_entry(context, name) : read_entry;
    if (current != nullptr) current->flags |= mir_symbol_ambiguous;
    return result;
  }
  // The call is made in one piece with its head when the entry holds its
  // procedure constant.
  term_node* call =
      entry->constant != nullptr
          ? new_call_application(context, mir_call_head_constant(context, entry->constant), position, 0)
          : new_call_application(context, make_function_name_constant(context, entry, position), 0);
  call = complete_call_application(context, call, position);
  if (context->function_frame != nullptr && context->function_frame->variable != nullptr) {
    note_nargout_call(context, entry);
  }
  return call;
}

template <class T>
term_node* convert_return_token(_M_to_IR_T<T>* context, Tree<T>* token) {
  const _symbol_entry_T<T>* entry = mir_symbol_entry(context, context->return_name);
  if (entry == nullptr || entry->variable == nullptr) report_unrecognized_conversion(context, token);
  _ir_context* ir = context->ir_context;
  term_node* head = mps_new_variable_term(ir, token->leaf.position, entry->variable);
  mir_term_owner owned(ir, head);
  term_node* call = mps_new_protected_application(ir, token->leaf.position, 0, head);
  owned.release();
  return call;
}

template <class T>
term_node* convert_bang_token(_M_to_IR_T<T>* context, Tree<T>* token) {
  static const T line_end[] = {T('\n'), T(0)};
  const std::size_t length = static_cast<std::size_t>(token->leaf.length);
  T fixed[shell_command_room];
  T* command = fixed;
  std::size_t command_length = 1;
  T* allocated = nullptr;
  if (length <= 1) {
    command = const_cast<T*>(line_end);
  } else {
    command_length = length - 1;
    if (length > shell_command_room) {
      allocated = mir_allocate_array<T>(context->memory_context, length + 1);
      command = allocated;
    }
    std::memcpy(command, token->leaf.text + 1, command_length * sizeof(T));
    command[command_length] = T(0);
  }
  struct block_owner {
    _memory_context* memory;
    T* block;
    ~block_owner() {
      if (block != nullptr) ut_mem_free(memory, block);
    }
  } owned_block{context->memory_context, allocated};

  _ir_context* ir = context->ir_context;
  const unsigned long position = token->leaf.position;
  mxArray_tag* array = string_array(command, command_length);
  _constant* c = nullptr;
  try {
    c = mps_create_mxarray_constant(context->builtin_context, array);
  } catch (...) {
    mxDestroyArray(array);
    throw;
  }
  term_node* argument = nullptr;
  try {
    argument = mps_make_constant_reference_term(context->common_context, position, c);
  } catch (...) {
    mps_delete_constant(context->type_context, c);
    throw;
  }
  mir_term_owner owned_argument(ir, argument);
  --context->expression_level;
  _constant* shell = mir_builtin(context, mps_builtin::shell_escape);
  term_node* app = mir_new_headed_application(ir, position, 1, shell);
  mir_append(ir, app, owned_argument.release());
  term_node* bound = bind_application_outputs(context, app, shell);
  mir_term_owner owned_bound(ir, bound);
  term_node* result = display_result(context, bound, false);
  owned_bound.release();
  context->expression_level = 0;
  return result;
}

#define MFE_M2IR_TOKENS(T)                                                                 \
  template term_node* convert_number_token<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);        \
  template term_node* convert_string_token<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);        \
  template term_node* convert_colon_token<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);         \
  template term_node* convert_end_token<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);           \
  template term_node* convert_identifier_token<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);    \
  template term_node* convert_return_token<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);        \
  template term_node* convert_bang_token<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);          \
  template term_node* mir_call_by_name<T>(_M_to_IR_T<T>*, const T*, unsigned long);
MFE_M2IR_TOKENS(char)
MFE_M2IR_TOKENS(char16_t)
#undef MFE_M2IR_TOKENS
