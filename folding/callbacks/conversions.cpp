// Conversions between array constants and the IR's simple constants, and
// folding calls of constant functions through the host.
//
// Every conversion keeps the text a constant was written with.

#include <cmath>

#include <array/mx_array.h>
#include <array/mx_numeric.h>
#include <ir/ir_term.h>

#include "folding/callbacks/callback_support.h"

using namespace mps_fold;

namespace {

_common_context_M_builtin* builtins_of(void* context) { return context_of(context)->builtins; }

// The conversion of argument 0 by `convert`, with the argument's text.
template <class Convert>
term_node* convert_keeping_text(void* context, _term_list* arguments, Convert convert) {
  // The argument must be a constant term, since its constant is read without a test.
  const term_node* x = argument(arguments, 0);
  term_node* t = convert(context_of(context)->engine, builtins_of(context), mps_position(x), x->constant);
  // A null result means the conversion declined and is passed on as it is. The text is copied only
  // to a constant term, because the engine may have returned a term of another kind.
  if (t != nullptr && mps_is_constant_term(t)) mps_copy_annotations(ir_of(context), t, x);
  return t;
}

// A 32-bit integer from a double truncated toward zero; NaN gives 0 and a
// value past either end the end itself.
std::int32_t truncated_int(double x) {
  if (std::isnan(x)) return 0;
  // Both ends are tested before the cast, because converting a double that does not fit the
  // integer type is undefined in C++. In between, the cast drops the fraction: 2.9 gives 2 and
  // -2.9 gives -2.
  if (x >= 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
  // literal would not have type int.
  if (x <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(x);
}

}  // namespace

// Uses up the caller's reference to `constant`. The value is read first, since the constant may be
// gone once the reference is released; if making the double then throws, the caller must not
// release the old constant again.
_constant* int_constant_to_double_constant(_common_context* common, _constant* constant) {
  const double value = constant->value.int_value;
  mps_delete_constant(common->types, constant);
  return mps_new_double_constant(common, value);
}

namespace {

// Whether a constant of the simple kind `code` has an array form; asking
// first spares the exception with which the IR library refuses the others.
bool has_array_form(std::uint16_t code) {
  // A kind without a case here makes mps_fold_xx_to_mxarray decline. Arrays are listed too, so an
  // array constant also passes through the conversion.
  switch (code) {
    case mps_code_string:
    case mps_code_ustring:
    case mps_code_double:
    case mps_code_int:
    case mps_code_boolean:
    case mps_code_complex:
    case mps_code_double_vector:
    case mps_code_complex_vector:
    case mps_code_mxarray: return true;
    default: return false;
  }
}

}  // namespace

// Turns a constant into an array constant term at `position`, or returns null when its kind has no
// array form. The caller keeps its own reference to `constant`; the guard covers just the new
// array.
term_node* mps_fold_xx_to_mxarray(_xf_engine_folder* engine, _common_context_M_builtin* builtins,
                                  unsigned long position, _constant* constant) {
  _common_context* common = builtins->common;
  if (!has_array_form(constant->type->code)) return nullptr;
  constant_guard array(common->types, mps_convert_partition_type_to_mxarray_constant(builtins, constant, common->ir));
  return mps_new_canonicalized_constant_term(engine, common->ir, position, array.get());
}

// The reverse direction: the simple constant that the array's content allows, or null when there
// is none.
term_node* mps_xx_from_mxarray(_xf_engine_folder* engine, _common_context_M_builtin* builtins,
                               unsigned long position, _constant* constant) {
  _common_context* common = builtins->common;
  _constant* simple = mps_convert_mxarray_to_partition_type_constant(builtins, constant);
  if (simple == nullptr) return nullptr;
  constant_guard hold(common->types, simple);
  return mps_new_canonicalized_constant_term(engine, common->ir, position, simple);
}

// These callbacks share one body, because the conversion picks the array form from the constant's
// own type code and not from the callback that was called.
term_node* mps_fold_any_scalar_to_mxarray(void* c, _term_list* a) { return convert_keeping_text(c, a, mps_fold_xx_to_mxarray); }
term_node* mps_fold_string_to_mxarray(void* c, _term_list* a) { return convert_keeping_text(c, a, mps_fold_xx_to_mxarray); }
term_node* mps_fold_complex_to_mxarray(void* c, _term_list* a) { return convert_keeping_text(c, a, mps_fold_xx_to_mxarray); }
term_node* mps_fold_vector_to_mxarray(void* c, _term_list* a) { return convert_keeping_text(c, a, mps_fold_xx_to_mxarray); }
term_node* mps_fold_mxarray_to_mxarray(void* c, _term_list* a) { return convert_keeping_text(c, a, mps_fold_xx_to_mxarray); }
// The kind of the result likewise follows from the array constant, so these three do not
// themselves force a complex, an int or a double.
term_node* mps_complex_from_mxarray(void* c, _term_list* a) { return convert_keeping_text(c, a, mps_xx_from_mxarray); }
term_node* mps_int_from_mxarray(void* c, _term_list* a) { return convert_keeping_text(c, a, mps_xx_from_mxarray); }
term_node* mps_double_from_mxarray(void* c, _term_list* a) { return convert_keeping_text(c, a, mps_xx_from_mxarray); }

// Takes the row count, the column count and a vector, and gives the vector as an array of that
// shape.
term_node* mps_fold_vector_to_matrix_mxarray(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  const int m = mps_int_from_term(argument(arguments, 0));
  const int n = mps_int_from_term(argument(arguments, 1));
  const term_node* v = argument(arguments, 2);
  // Dimensions that do not hold the vector's elements leave the term as it is.
  if (m < 0 || n < 0 || std::uint64_t(m) * std::uint64_t(n) != v->constant->type->element_count) return nullptr;
  term_node* t = mps_fold_xx_to_mxarray(c->engine, c->builtins, mps_position(v), v->constant);
  if (t == nullptr) return nullptr;
  term_guard hold(c->common->ir, t);
  // The conversion gives an array with its own shape, so a constant with the requested dimensions
  // is made from it and put into the same term.
  constant_guard shaped(c->common->types, mps_set_mxarray_constant_mn(c->builtins, t->constant,
                                                                      static_cast<std::uint32_t>(m),
                                                                      static_cast<std::uint32_t>(n)));
  mps_replace_constant_in_constant_term(c->common->ir, t, shaped.get());
  // The term's constant has changed since it was built, so it is labelled again. The guard lets go
  // because labelling deletes the term itself when it throws.
  return labelled(context, hold.release());
}

term_node* mps_fold_scalar_mxarray_to_bool(void* context, _term_list* arguments) {
  _common_context* common = context_of(context)->common;
  const term_node* x = argument(arguments, 0);
  // Any value that is not equal to zero counts as true, so 0.5 and -1 both do. The result uses the
  // context's shared boolean constants, which is why no guard is needed.
  const bool value = mxGetScalar(x->constant->value.array) != 0.0;
  return mps_new_canonicalized_constant_term(context_of(context)->engine, common->ir, mps_position(x),
                                             value ? common->true_constant : common->false_constant);
}

// Reads element 0 without looking at the count, so the vector must hold at least one element.
term_node* mps_double_from_singleton_double_vector(void* context, _term_list* arguments) {
  const term_node* x = argument(arguments, 0);
  term_node* t = mps_double_term_from_double(context, mps_position(x), x->constant->value.elements[0]);
  if (text_of(context, x) != nullptr) mps_copy_annotations(ir_of(context), t, x);
  return t;
}

// Complex vectors store each element as a real and imaginary pair, so the single element occupies
// the first two doubles.
term_node* mps_complex_from_singleton_complex_vector(void* context, _term_list* arguments) {
  const term_node* x = argument(arguments, 0);
  const double* e = x->constant->value.elements;
  term_node* t = mps_complex_term_from_double_pair(context, mps_position(x), e[0], e[1], nullptr);
  if (text_of(context, x) != nullptr) mps_copy_annotations(ir_of(context), t, x);
  return t;
}

// Keeps the real part and drops the imaginary part without testing it. Only the first text, the
// one of the real part, goes with it, so the annotation is rebuilt and not copied whole.
term_node* mps_double_from_complex_real(void* context, _term_list* arguments) {
  const term_node* x = argument(arguments, 0);
  term_node* t = mps_double_term_from_double(context, mps_position(x), x->constant->value.complex_value.re);
  const char* real_text = text_at(text_of(context, x), 0);
  // An empty text stands for a part that had none written, so the result then gets no annotation.
  if (real_text != nullptr && *real_text != 0) {
    term_guard hold(ir_of(context), t);
    _constant_string_annotation* a = mps_new_constant_annotation_from_string(memory_of(context), real_text);
    mps_set_constant_string_annotation(ir_of(context), context_of(context)->annotations, t, a);
    hold.release();
  }
  return t;
}

// Truncates and does not round, so 3.7 becomes 3. The original text still goes with the result.
term_node* mps_int_from_double_int(void* context, _term_list* arguments) {
  const term_node* x = argument(arguments, 0);
  term_node* t = mps_int_term_from_int(context, mps_position(x), truncated_int(double_of(x)));
  if (text_of(context, x) != nullptr) mps_copy_annotations(ir_of(context), t, x);
  return t;
}

// A double represents each 32-bit int exactly, so the value does not change.
term_node* mps_do_fold_int_to_double(void* context, _term_list* arguments) {
  const term_node* x = argument(arguments, 0);
  term_node* t = mps_double_term_from_double(context, mps_position(x), mps_int_from_term(x));
  if (text_of(context, x) != nullptr) mps_copy_annotations(ir_of(context), t, x);
  return t;
}

term_node* mps_do_fold_double_pair_to_complex(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  const term_node* re = argument(arguments, 0);
  const term_node* im = argument(arguments, 1);
  _constant* value = mps_new_complex_constant_from_doubles(c->common, c->common->complex_type_code, re->constant,
                                                           im->constant);
  constant_guard value_hold(c->common->types, value);
  text_guard text(c->common->memory, nullptr);
  const _constant_string_annotation* re_text = text_of(context, re);
  const _constant_string_annotation* im_text = text_of(context, im);
  // One written part is enough for a text; the part without one is passed on as null.
  if (re_text != nullptr || im_text != nullptr) {
    text.reset(mps_combine_constant_string_annotation(c->common->memory, re_text, im_text));
  }
  // The value and the text are handed over together, so both guards let go in this call.
  term_node* t = mps_make_annotated_constant_reference_term(c->common, c->annotations, mps_position(re),
                                                            value_hold.release(), text.release());
  return labelled(context, t);
}

// Spreads `n` doubles into `n` complex pairs with a zero imaginary part: 3, 4 becomes 3, 0, 4, 0,
// and the texts "3", "4" become "3", "", "4", "".
term_node* mps_do_fold_double_vector_to_complex(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  const term_node* x = argument(arguments, 0);
  const std::uint32_t n = x->constant->type->element_count;
  const double* e = x->constant->value.elements;
  _memory_context* memory = c->common->memory;
  // An empty vector still requests one pair, so that the allocation is never for zero bytes.
  auto* values = static_cast<double*>(ut_mem_alloc_or_raise(memory, sizeof(double) * 2 * (n == 0 ? 1 : n)));
  struct values_guard {
    _memory_context* memory;
    double* values;
    ~values_guard() { ut_mem_free(memory, values); }
  } values_hold{memory, values};
  for (std::uint32_t i = 0; i < n; ++i) {
    values[2 * i] = e[i];
    values[2 * i + 1] = 0.0;
  }
  text_guard text(memory, nullptr);
  if (const _constant_string_annotation* old = text_of(context, x)) {
    // Each element's text, then an empty one for its imaginary part.
    const std::size_t count = 2 * std::size_t{n};
    // Only the table of pointers is allocated; the strings are borrowed from the old annotation.
    // The table is therefore freed alone, both after a throw and after the new annotation is made.
    auto* texts = static_cast<const char**>(ut_mem_alloc_or_raise(memory, sizeof(char*) * (count == 0 ? 1 : count)));
    for (std::uint32_t i = 0; i < n; ++i) {
      texts[2 * i] = text_at(old, i);
      texts[2 * i + 1] = "";
    }
    try {
      text.reset(mps_new_constant_string_annotation_from_strings(memory, count, texts));
    } catch (...) {
      ut_mem_free(memory, texts);
      throw;
    }
    ut_mem_free(memory, texts);
  }
  term_node* t = mps_make_annotated_complex_vector_constant(c->common, c->annotations, mps_position(x), n, values,
                                                            text.release());
  return labelled(context, t);
}

// Argument 0 is the function constant and the rest are its arguments, so the list must hold at
// least one term.
term_node* mps_fold_constant_mxarray_function(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  const term_node* function = argument(arguments, 0);
  return mps_fold_constant_mxarray_function_constant(c, c->builtins, function->constant, mps_position(function),
                                                     arguments->terms + 1, arguments->count - 1);
}

namespace {

// Whether `t` is the call of `function` on the arrays of `arguments`, as the
// host leaves it when it evaluates nothing.
bool is_same_call(const term_node* t, const _constant* function, term_node* const* arguments, unsigned int count) {
  // The operand array starts with the head, which is why the call has one operand more than
  // `count` and argument `i` is found at `i + 1`.
  if (mps_head_constant(t) != function || t->count != count + 1) return false;
  for (unsigned int i = 0; i < count; ++i) {
    const term_node* o = t->operands[i + 1];
    // Constants are compared by address and not by value, so a call rebuilt with equal but
    // separate constants counts as a new term.
    if (!mps_is_constant_term(o) || o->constant != arguments[i]->constant) return false;
  }
  return true;
}

}  // namespace

// Asks the host to evaluate `function` on array constants. A returned constant becomes the folded
// term; a different term left in `slot` is transformed and returned; an empty slot or the
// unchanged call gives null, which means no fold. The caller keeps the arguments, and each must be
// an array constant.
term_node* mps_fold_constant_mxarray_function_constant(_fold_constant_function* context,
                                                       _common_context_M_builtin* builtins, _constant* function,
                                                       unsigned long position, term_node** arguments,
                                                       unsigned int count) {
  constexpr unsigned int kLocalValues = 16;
  _common_context* common = context->common;
  mxArray_tag* local[kLocalValues];
  mxArray_tag** values = local;
  // Up to 16 array pointers fit in the local buffer and a 17th argument moves them all to the
  // heap. The guard starts out pointing at the local buffer, so it frees nothing if the allocation
  // throws.
  struct values_guard {
    _memory_context* memory;
    mxArray_tag** values;
    mxArray_tag** local;
    ~values_guard() {
      if (values != local) ut_mem_free(memory, values);
    }
  } values_hold{common->memory, values, local};
  if (count > kLocalValues) {
    values = static_cast<mxArray_tag**>(ut_mem_alloc_or_raise(common->memory, sizeof(mxArray_tag*) * count));
    // From here on the guard knows the heap buffer and frees it on each way out.
    values_hold.values = values;
  }
  for (unsigned int i = 0; i < count; ++i) values[i] = arguments[i]->constant->value.array;
  term_node* slot = nullptr;
  term_guard slot_hold(common->ir, nullptr);
  _constant* result;
  try {
    result = mps_call_constant_mxarray_function_constant(&slot, builtins, context->host_value, context->source,
                                                         context->source_map, position, function, count, values);
  } catch (...) {
    // The host may have stored a term before throwing, and the guard does not hold it yet.
    mps_delete_term_recursively(common->ir, slot);
    throw;
  }
  slot_hold.reset(slot);
  // A constant result takes precedence; a term left in the slot as well is deleted by its guard.
  if (result != nullptr) {
    constant_guard result_hold(common->types, result);
    return mps_new_canonicalized_constant_term(context->engine, common->ir, position, result);
  }
  // A host that evaluated nothing leaves the call itself: transforming it
  // again would only repeat this fold, so the fold declines.
  if (slot == nullptr || is_same_call(slot, function, arguments, count)) return nullptr;
  // The transform may replace the term, which would leave the guard with an outdated pointer, so
  // the handler below takes over the deletion.
  slot_hold.release();
  try {
    mps_xfe_transform(context->engine, &slot);
  } catch (...) {
    mps_delete_term_recursively(common->ir, slot);
    throw;
  }
  return slot;
}
