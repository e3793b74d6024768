// Colon ranges: expanded into double vectors up to 256 elements, longer
// ones left as unexpanded ranges.

#include <cmath>

#include <array/mx_numeric.h>

#include "folding/callbacks/callback_support.h"

using namespace mps_fold;

namespace {

// The longest range that is expanded into a vector.
constexpr int kMaxExpandedRange = 256;

// Reads a range bound from a bare constant: a double or an int gives its number, a constant of a
// different kind gives 0.
double value_of(const _constant* c) {
  switch (c->type->code) {
    case mps_code_double: return c->value.double_value;
    case mps_code_int: return c->value.int_value;
    default: return 0;
  }
}

// A term list of `count` items from `items`, which it takes.
_term_list* list_of(_ir_context* ir, std::initializer_list<term_node*> items) {
  _term_list* list = nullptr;
  try {
    list = mps_new_term_list(ir, items.size());
  } catch (...) {
    // The list takes the items even when it cannot be made. The caller has already let go of them,
    // so without this loop a failed allocation would leak them.
    for (term_node* t : items) mps_delete_term_recursively(ir, t);
    throw;
  }
  // The list was requested with room for exactly these items, so they are stored directly without
  // growing it.
  for (term_node* t : items) list->terms[list->count++] = t;
  return list;
}

// The size of the range of three constant arguments (start, step, limit).
int colon_size_of(double* count, _fold_constant_function* c, _term_list* arguments) {
  return mps_compute_colon_size(count, c->common, argument(arguments, 0)->constant, argument(arguments, 1)->constant,
                                argument(arguments, 2)->constant);
}

}  // namespace

// Gives the element count twice: through `count` as the double that mxColonop_size computes, and
// as the int that colon_count clamps it to. A NaN count returns 2147483647, the same int as a
// count too large for 32 bits, so a caller that must tell the two apart has to test the double.
int mps_compute_colon_size(double* count, _common_context*, _constant* start, _constant* step, _constant* limit) {
  *count = mxColonop_size(mxDOUBLE_CLASS, value_of(start), value_of(step), value_of(limit));
  return colon_count(*count);
}

// Folds a range of three constant terms by its element count: 0 gives an empty vector, 1 to 256 an
// expanded vector, and anything else an application that keeps the three arguments.
term_node* mps_do_fold_t_double_vector_colon(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  const term_node* start = argument(arguments, 0);
  const unsigned long position = mps_position(start);
  double count;
  const int k = colon_size_of(&count, c, arguments);
  // A range such as start 5, step 1, limit 1 has no elements and becomes an empty vector constant.
  if (k == 0 && !std::isnan(count)) {
    _constant* empty = mps_make_double_vector_constant(c->common, 0, nullptr);
    constant_guard hold(c->common->types, empty);
    return mps_new_canonicalized_constant_term(c->engine, c->common->ir, position, empty);
  }
  // This test has to come before the fill, because `values` has room for 256 doubles: a count of
  // 256 is still expanded, a count of 257 is not.
  if (std::isnan(count) || k > kMaxExpandedRange || k < 0) {
    return mps_make_application_term(context, position, arguments, 3, "T-double-vector-colon-big");
  }
  double values[kMaxExpandedRange];
  mxColonop_fill_with_doubles(values, count, double_of(start), double_of(argument(arguments, 1)),
                              double_of(argument(arguments, 2)));
  _constant* vector = mps_make_double_vector_constant(c->common, static_cast<std::uint32_t>(k), values);
  // The guard drops this function's own reference to the vector, whether the term is built or
  // building it throws.
  constant_guard hold(c->common->types, vector);
  return mps_new_canonicalized_constant_term(c->engine, c->common->ir, position, vector);
}

// Returns two terms, the element count as an int and the range application over the same three
// arguments. The count is the clamped one, so a NaN or oversized range carries 2147483647.
_term_list* mps_finish_reduce_ternary_colon_double_to_mxarray(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  const term_node* start = argument(arguments, 0);
  const unsigned long position = mps_position(start);
  double count;
  const int k = colon_size_of(&count, c, arguments);
  // The count term stays guarded while the application is built, since that step may throw;
  // list_of then takes both.
  term_guard n(c->common->ir, labelled(context, mps_make_int_term(c->common, position, k)));
  term_node* range = mps_make_application_term(context, position, arguments, 3, "T-double-vector-colon");
  return list_of(c->common->ir, {n.release(), range});
}

// Folds a colon call on array constants. A range of two or three real scalars that is NaN-sized or
// longer than 256 elements becomes an unexpanded colon object; the rest, including short scalar
// ranges, is computed by the host's colon function.
term_node* mps_fold_colon(void* context, _term_list* arguments) {
  _fold_constant_function* c = context_of(context);
  _common_context* common = c->common;
  _ir_context* ir = common->ir;
  const unsigned count = arguments->count;
  const term_node* first = argument(arguments, 0);
  bool scalars = count == 2 || count == 3;
  for (unsigned i = 0; scalars && i < count; ++i) {
    const term_node* a = argument(arguments, i);
    const int p = mps_is_constant_term(a) && a->constant->type->code == mps_code_mxarray
                      ? mps_partition_mxarray(c->builtins, a->constant->value.array)
                      : mps_partition_none;
    // The loop stops at the first argument that is not an int or double scalar array, and the size
    // test below is then skipped.
    scalars = p == mps_partition_int_scalar || p == mps_partition_double_scalar;
  }
  if (scalars) {
    // The bounds as double constants; two arguments have a step of 1.
    constant_guard start(common->types, mps_convert_mxarray_to_partition_type_constant(c->builtins, first->constant));
    constant_guard step(common->types, count == 3 ? mps_convert_mxarray_to_partition_type_constant(
                                                        c->builtins, argument(arguments, 1)->constant)
                                                  : mps_new_double_constant(common, 1.0));
    constant_guard limit(common->types, mps_convert_mxarray_to_partition_type_constant(
                                            c->builtins, argument(arguments, count - 1)->constant));
    for (constant_guard* g : {&start, &step, &limit}) {
      // The guard lets go before the conversion, which uses up the int constant's reference even
      // if it throws afterwards. Holding on to it would release the reference twice.
      if (g->get()->type->code == mps_code_int) g->reset(int_constant_to_double_constant(common, g->release()));
    }
    double size;
    const int k = mps_compute_colon_size(&size, common, start.get(), step.get(), limit.get());
    // 1:300 takes this branch with 300 elements, as does an infinite count, which is clamped to
    // 2147483647. 1:10 falls through to the host call.
    if (std::isnan(size) || k > kMaxExpandedRange) {
      term_guard step_term(ir, nullptr);
      // The colon object has three operands, so a two-argument range gets its step of 1 as an
      // array constant, the same form as its other operands.
      if (count == 2) {
        _constant* step_array = mps_convert_partition_type_to_mxarray_constant(c->builtins, step.get(), ir);
        constant_guard step_array_hold(common->types, step_array);
        step_term.reset(mps_new_constant_term(ir, mps_position(first), step_array));
      }
      term_guard head(ir, mps_new_constant_term(ir, mps_position(first),
                                                mps_builtin_constant(c->builtins, mps_builtin::colon_object)));
      term_guard range(ir, mps_new_protected_application(ir, mps_position(first), 3, head.get()));
      // The application owns the head only once it has been built, so the guard lets go after the
      // call and not before.
      head.release();
      mps_append_operand(ir, range.get(), mps_clone_term(ir, first));
      mps_append_operand(ir, range.get(), count == 2 ? step_term.release() : mps_clone_term(ir, argument(arguments, 1)));
      mps_append_operand(ir, range.get(), mps_clone_term(ir, argument(arguments, count - 1)));
      // The transform may put another term in `result`. A guard would keep the old pointer, so
      // ownership moves to the plain variable and the handler deletes whatever the slot holds.
      term_node* result = range.release();
      try {
        mps_xfe_transform(c->engine, &result);
      } catch (...) {
        mps_delete_term_recursively(ir, result);
        throw;
      }
      return result;
    }
  }
  // The host's colon function computes every other range.
  const mps_string_value name{"colon", 5};
  constant_guard procedure(common->types,
                           mps_new_constant(common->types, mps_type_of_code(common->types, mps_code_procedure), &name));
  _constant* p = procedure.get();
  constant_guard colon(common->types,
                       mps_new_constant(common->types, mps_type_of_code(common->types, mps_code_m_function), &p));
  // The callee reads the array value of each argument without checking its kind, so the arguments
  // must all be array constants here, scalar or not.
  return mps_fold_constant_mxarray_function_constant(c, c->builtins, colon.get(), mps_position(first),
                                                     arguments->terms, count);
}
