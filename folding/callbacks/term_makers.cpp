// The term makers and argument readers of the fold callbacks.

#include <cerrno>
#include <cmath>

#include <array/mx_numeric.h>

#include "folding/callbacks/callback_support.h"

namespace mps_fold {

// Dispatches on the kind of term. The labellers receive the address of the pointer and may store
// another node there, so callers must go on with *slot and not with an older copy. A null engine
// or an empty slot leaves everything as it is.
void label_in_place(_xf_engine_folder* engine, term_node** slot) {
  if (engine == nullptr || *slot == nullptr) return;
  switch (mps_kind(*slot)) {
    case mps_constant_term: mps_xfe_label_constant(engine, slot); break;
    case mps_variable_term: mps_xfe_label_variable(engine, slot); break;
    case mps_abstraction_term: mps_xfe_label_abstraction(engine, slot); break;
    case mps_application_term: mps_xfe_label_application(engine, slot); break;
  }
}

// Takes ownership of t: the caller gets back the labelled term, or the term is deleted before the
// exception goes on. A caller must therefore not delete t itself after a throw.
term_node* labelled(_xf_engine_folder* engine, _ir_context* ir, term_node* t) {
  try {
    label_in_place(engine, &t);
  } catch (...) {
    mps_delete_term_recursively(ir, t);
    throw;
  }
  return t;
}

// Reads a constant as a double: logicals become 1 or 0, a complex value loses its imaginary part,
// and an array gives its first element. Non-constant terms and other types give 0, which callers
// cannot tell from a real zero.
double double_of(const term_node* t) {
  if (!mps_is_constant_term(t)) return 0;
  const _constant* c = t->constant;
  switch (c->type->code) {
    case mps_code_double: return c->value.double_value;
    case mps_code_int: return c->value.int_value;
    case mps_code_boolean: return c->value.bool_value ? 1.0 : 0.0;
    case mps_code_complex: return c->value.complex_value.re;
    case mps_code_mxarray: return mxGetScalar(c->value.array);
    default: return 0;
  }
}

// Only complex constants supply an imaginary part; everything else goes through double_of with an
// imaginary part of 0.0.
void complex_of(const term_node* t, double* re, double* im) {
  if (mps_is_constant_term(t) && t->constant->type->code == mps_code_complex) {
    *re = t->constant->value.complex_value.re;
    *im = t->constant->value.complex_value.im;
    return;
  }
  *re = double_of(t);
  *im = 0.0;
}

// Looks up the annotation without copying it. The result is for reading only, so code that changes
// or keeps a text makes its own copy first.
const _constant_string_annotation* text_of(void* context, const term_node* t) {
  return mps_get_constant_string_annotation(context_of(context)->annotations, t);
}

// Index 0 holds the text of the real part and index 1 that of the imaginary part. A missing
// annotation or an index past its end gives null, so callers need no check of their own.
const char* text_at(const _constant_string_annotation* a, std::uint64_t i) {
  return a != nullptr && i < a->count ? mps_annotation_texts(a)[i] : nullptr;
}

// Builds the text for a sum or difference such as 3 + 4i, or returns null if the operands do not
// fit that pattern or have no text. The caller owns the result.
_constant_string_annotation* joined_text(void* context, _term_list* arguments, bool subtract) {
  const term_node* l = argument(arguments, 0);
  const term_node* r = argument(arguments, 1);
  double lr, li, rr, ri;
  complex_of(l, &lr, &li);
  complex_of(r, &rr, &ri);
  // Texts join only where a purely real literal meets a purely imaginary one.
  if (!((lr == 0 && ri == 0) || (rr == 0 && li == 0))) return nullptr;
  // Finds which side is the real literal. For 3 + 4i, lr = 3 makes it the left one; for 4i + 3, lr
  // = 0 makes it the right one. The texts are then taken from slot 0 of the real literal and slot
  // 1 of the imaginary one.
  const bool left_is_real = lr != 0 || std::isnan(lr);
  const term_node* real_literal = left_is_real ? l : r;
  const term_node* imaginary_literal = left_is_real ? r : l;
  const char* real_text = text_at(text_of(context, real_literal), 0);
  const char* imaginary_text = text_at(text_of(context, imaginary_literal), 1);
  _memory_context* memory = memory_of(context);
  _common_context* common = context_of(context)->common;
  // Copies each text into an annotation of its own, so that negating it leaves the operand's
  // annotation unchanged.
  text_guard re(memory, real_text ? mps_new_constant_annotation_from_string(memory, real_text) : nullptr);
  text_guard im(memory, imaginary_text ? mps_new_constant_annotation_from_string(memory, imaginary_text) : nullptr);
  if (re.get() == nullptr && im.get() == nullptr) return nullptr;
  // A nonzero ri means the right operand is the imaginary literal. So 3 - 4i negates the imaginary
  // text, and 4i - 3, with ri = 0, negates the real text.
  if (subtract) {
    // The subtracted operand's part changes sign.
    text_guard& negated = (ri != 0 || std::isnan(ri)) ? im : re;
    if (negated.get() != nullptr) negated.reset(mps_negate_double_constant_annotation(common, negated.release()));
  }
  return mps_combine_constant_string_annotation(memory, re.get(), im.get());
}

// Converts an element count to int, clamping instead of overflowing. Errors are reported through
// errno, which is not reset on success, so a caller that tests it has to clear it first.
int colon_count(double count) {
  if (count >= -2147483648.0 && count <= 2147483647.0) return static_cast<int>(count);
  // NaN fails both range comparisons above and gets EDOM, to keep it apart from a count that is
  // merely too large.
  if (std::isnan(count)) {
    errno = EDOM;
    return 2147483647;
  }
  // Out of range means clamped to the nearer limit: 1e10 gives 2147483647. The lower limit is
  // written as a subtraction because 2147483648 does not fit in an int.
  errno = ERANGE;
  return count > 0 ? 2147483647 : -2147483647 - 1;
}

}  // namespace mps_fold

using namespace mps_fold;

term_node* mps_double_term_from_double(void* context, unsigned long position, double value) {
  return labelled(context, mps_make_double_constant_term(context_of(context)->common, position, value));
}

term_node* mps_bool_term_from_bool(void* context, unsigned long position, bool value) {
  return labelled(context, mps_make_bool_constant_term(context_of(context)->common, position, value));
}

term_node* mps_int_term_from_int(void* context, unsigned long position, int value) {
  return labelled(context, mps_make_int_constant_term(context_of(context)->common, position, value));
}

// Owns text from the moment of the call, even if it throws, so callers pass a released pointer and
// must not free it. A null text means no annotation.
term_node* mps_complex_term_from_double_pair(void* context, unsigned long position, double real, double imaginary,
                                             _constant_string_annotation* text) {
  _fold_constant_function* c = context_of(context);
  // Must come before the term is made, because that call may throw while the text has no other
  // owner.
  text_guard text_hold(c->common->memory, text);
  term_node* t = mps_make_complex_constant_term(c->common, position, real, imaginary);
  if (text != nullptr) mps_set_constant_string_annotation(c->common->ir, c->annotations, t, text_hold.release());
  return labelled(context, t);
}

term_node* mps_new_canonicalized_constant_term(_xf_engine_folder* engine, _ir_context* ir, unsigned long position,
                                               _constant* c) {
  return labelled(engine, ir, mps_new_constant_term(ir, position, c));
}

// Takes over the argument terms, though not the array that holds them, whether it succeeds or
// throws. Callers must not delete the terms afterwards.
term_node* mps_new_canonicalized_constant_application(_xf_engine_folder* engine, _common_context* common,
                                                      unsigned long position, const char* function_name, int count,
                                                      term_node** arguments) {
  term_node* app;
  try {
    app = mps_new_constant_application(common, position, function_name, static_cast<unsigned long>(count), arguments);
  } catch (...) {
    // Runs only if the application could not be built. Once it exists it owns the arguments, and
    // deleting it covers them.
    for (int i = 0; i < count; ++i) mps_delete_term_recursively(common->ir, arguments[i]);
    throw;
  }
  term_guard hold(common->ir, app);
  // The function head in operand 0 is labelled before the application around it. Labelling may put
  // another node in the slot, so the parent link is set again afterwards.
  label_in_place(engine, &app->operands[0]);
  app->operands[0]->parent = app;
  // The guard lets go here because labelled deletes the term itself on failure; keeping both would
  // free it twice.
  return labelled(engine, common->ir, hold.release());
}

// Like the function above, but the head is made from a given constant rather than a name. The
// arguments are likewise consumed on success and on failure.
term_node* mps_canonicalize_new_application(_xf_engine_folder* engine, _ir_context* ir, unsigned long position,
                                            _constant* function, int count, term_node** arguments) {
  term_node* head;
  term_node* app;
  try {
    head = mps_new_canonicalized_constant_term(engine, ir, position, function);
    try {
      app = mps_new_application(ir, position, head, static_cast<unsigned long>(count), arguments);
    } catch (...) {
      // The head belongs to nobody until the application exists, so it is deleted here; the outer
      // handler then deletes the arguments.
      mps_delete_term_recursively(ir, head);
      throw;
    }
  } catch (...) {
    for (int i = 0; i < count; ++i) mps_delete_term_recursively(ir, arguments[i]);
    throw;
  }
  // Stays outside the try block: if labelling fails, labelled deletes the application with its
  // arguments, and the handler above would delete them again.
  return labelled(engine, ir, app);
}

// Builds a call to name on clones of the first count arguments, so the caller's list keeps its own
// terms.
term_node* mps_make_application_term(void* context, unsigned long position, _term_list* arguments, int count,
                                     const char* name) {
  _ir_context* ir = ir_of(context);
  _term_list copies;
  mps_initialize_term_list(ir, &copies, static_cast<unsigned long>(count));
  // Frees the list on every exit, including a throw halfway through cloning, when it still owns
  // the clones made so far.
  struct list_guard {
    _ir_context* ir;
    _term_list* list;
    ~list_guard() { mps_delete_term_list_CPP(ir, list); }
  } hold{ir, &copies};
  for (int i = 0; i < count; ++i) mps_fill_term_list(ir, &copies, mps_clone_term(ir, argument(arguments, i)));
  // The count is saved before it is zeroed. Zeroing has to precede the call, because the callee
  // owns the clones even when it throws; the guard then frees only the list's storage, which is
  // still needed during the call.
  const int n = static_cast<int>(copies.count);
  copies.count = 0;  // the application takes the copies
  return mps_new_canonicalized_constant_application(context_of(context)->engine, context_of(context)->common,
                                                    position, name, n, copies.terms);
}

void mps_unary_double_args_from_term_list(void* context, _term_list* arguments, unsigned long* position,
                                          double* value, _constant_string_annotation** text) {
  const term_node* x = argument(arguments, 0);
  *position = mps_position(x);
  *value = double_of(x);
  // A null text pointer means the caller does not want the text. Otherwise *text is always set, to
  // null or to a copy of the first text that the caller must free.
  if (text != nullptr) {
    const char* s = text_at(text_of(context, x), 0);
    *text = s != nullptr ? mps_new_constant_annotation_from_string(memory_of(context), s) : nullptr;
  }
}

void mps_unary_complex_args_from_term_list(void* context, _term_list* arguments, unsigned long* position,
                                           double* real, double* imaginary, _constant_string_annotation** text) {
  const term_node* x = argument(arguments, 0);
  *position = mps_position(x);
  complex_of(x, real, imaginary);
  // Copies the whole annotation, with the texts of both parts, for the caller to own.
  if (text != nullptr) *text = mps_really_copy_constant_string_annotation(memory_of(context), text_of(context, x));
}

void mps_binary_double_args_from_term_list(void*, _term_list* arguments, unsigned long* position, double* left,
                                           double* right) {
  *position = mps_position(argument(arguments, 0));
  *left = double_of(argument(arguments, 0));
  *right = double_of(argument(arguments, 1));
}

// Outputs come first in this signature, unlike in the other readers. The position is again that of
// the left operand.
void mps_two_ints_from_term_list(int* left, int* right, unsigned long* position, void*, _term_list* arguments) {
  *position = mps_position(argument(arguments, 0));
  *left = mps_int_from_term(argument(arguments, 0));
  *right = mps_int_from_term(argument(arguments, 1));
}

void mps_binary_complex_args_from_term_list(void* context, _term_list* arguments, unsigned long* position,
                                            double* left_real, double* left_imaginary, double* right_real,
                                            double* right_imaginary, _constant_string_annotation** text) {
  const term_node* l = argument(arguments, 0);
  const term_node* r = argument(arguments, 1);
  *position = mps_position(l);
  complex_of(l, left_real, left_imaginary);
  complex_of(r, right_real, right_imaginary);
  if (text == nullptr) return;
  // Writes *text only if there is something to join, so a caller that asks for text has to set its
  // pointer to null beforehand. A joined text then belongs to the caller.
  if (_constant_string_annotation* joined = joined_text(context, arguments, false)) *text = joined;
}
