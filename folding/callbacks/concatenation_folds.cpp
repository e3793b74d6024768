// The last steps of percolating concatenations of constants into vectors:
// element counts, dimensions and the vector applications, or an error term
// when the rows of a vertical concatenation differ in length.

#include "folding/callbacks/callback_support.h"
#include "folding/folder/folder_messages.h"

using namespace mps_fold;

namespace {

// The identifier given to the error term when two rows cannot be stacked.
constexpr const char* kMismatchId = "ORVANT:catenationDimensionMismatch";

// A new term list that takes the terms of `items`.
class item_list {
 public:
  // Three is the largest number of items a finishing step in this file adds: row count, column
  // count and vector.
  explicit item_list(_ir_context* ir) : ir_(ir), list_(mps_new_term_list(ir, 3)) {}
  // Copying is ruled out because two owners would delete the same list.
  item_list(const item_list&) = delete;
  item_list& operator=(const item_list&) = delete;
  ~item_list() { mps_mem_delete_term_list_CPP(ir_, list_); }
  // Takes `t` even on failure: if the list cannot grow, the term is deleted here, so callers can
  // pass a new term directly without a guard.
  void add(term_node* t) {
    try {
      mps_grow_fill_term_list(ir_, list_, t);
    } catch (...) {
      mps_delete_term_recursively(ir_, t);
      throw;
    }
  }
  // Hands the list to the caller and clears the pointer, so that the destructor no longer refers
  // to it.
  _term_list* release() {
    _term_list* l = list_;
    list_ = nullptr;
    return l;
  }

 private:
  _ir_context* ir_;
  _term_list* list_;
};

term_node* int_term(void* context, unsigned long position, int value) {
  return labelled(context, mps_make_int_term(context_of(context)->common, position, value));
}

// Returns the argument count and the vector application over the arguments: three arguments give
// the int 3 and a vector of three operands. With no arguments there is no term to take a position
// from, so position 0 is used.
_term_list* finish_horzcat(void* context, _term_list* arguments, const char* function_name) {
  const unsigned long position = arguments->count == 0 ? 0 : mps_position(argument(arguments, 0));
  item_list items(ir_of(context));
  items.add(int_term(context, position, static_cast<int>(arguments->count)));
  items.add(mps_make_application_term(context, position, arguments, static_cast<int>(arguments->count),
                                      function_name));
  return items.release();
}

// Argument 0 is the column count and the others are the rows, so at least one argument is needed;
// with none, the unsigned row count would wrap around. Returns the row count, the column count and
// the vector application, or a single error term.
_term_list* finish_vertcat(void* context, _term_list* arguments, const char* function_name) {
  _fold_constant_function* c = context_of(context);
  _ir_context* ir = c->common->ir;
  const term_node* columns = argument(arguments, 0);
  const unsigned long position = mps_position(columns);
  const int n = mps_int_from_term(columns);
  const std::uint32_t m = arguments->count - 1;
  item_list items(ir);
  for (std::uint32_t i = 0; i < m; ++i) {
    const term_node* row = argument(arguments, i + 1);
    // Just the rows that are already constants have a length to compare; other rows pass
    // unchecked. With 3 columns, a constant row of 2 elements ends the fold with the error.
    if (mps_is_constant_term(row) && row->constant->type->element_count != static_cast<std::uint32_t>(n)) {
      term_node* error = mps_generate_error_term_from_code(c->builtins, c->source, c->source_map, position,
                                                           kMismatchId, mps_legacy_code_bad_vertcat, 0);
      try {
        mps_xfe_transform(c->engine, &error);
      } catch (...) {
        mps_delete_term_recursively(ir, error);
        throw;
      }
      items.add(error);
      // The result now holds one item, where a successful fold returns three.
      return items.release();
    }
  }
  items.add(int_term(context, position, static_cast<int>(m)));
  // The arguments stay with the caller, so the column count is cloned once for the result and once
  // more for the application.
  items.add(mps_clone_term(ir, columns));
  // The vector application over the row count, the column count and the rows.
  _term_list parts;
  // Room for the row count, the column count and `m` rows.
  mps_initialize_term_list(ir, &parts, m + 2);
  struct parts_guard {
    _ir_context* ir;
    _term_list* list;
    ~parts_guard() { mps_delete_term_list_CPP(ir, list); }
  } parts_hold{ir, &parts};
  mps_fill_term_list(ir, &parts, int_term(context, position, static_cast<int>(m)));
  mps_fill_term_list(ir, &parts, mps_clone_term(ir, columns));
  for (std::uint32_t i = 0; i < m; ++i) mps_fill_term_list(ir, &parts, mps_clone_term(ir, argument(arguments, i + 1)));
  // The count is saved before it is cleared. Clearing it leaves the guard no terms to delete,
  // which would otherwise be deleted a second time through the application.
  const int count = static_cast<int>(parts.count);
  parts.count = 0;  // the application takes the parts
  items.add(mps_new_canonicalized_constant_application(c->engine, c->common, position, function_name, count,
                                                       parts.terms));
  return items.release();
}

}  // namespace

_term_list* mps_finish_percolate_double_horzcat(void* c, _term_list* a) {
  return finish_horzcat(c, a, "make-double-vector");
}
_term_list* mps_finish_percolate_complex_horzcat(void* c, _term_list* a) {
  return finish_horzcat(c, a, "make-complex-vector");
}

// Stacks one-element rows: four arguments give 4 rows, 1 column and a vector of four operands. The
// rows need no length check, and the plain vector function serves because a single column has the
// same element order when transposed.
_term_list* mps_finish_percolate_singleton_vertcat(void* context, _term_list* arguments, const char* function_name) {
  const unsigned long position = arguments->count == 0 ? 0 : mps_position(argument(arguments, 0));
  item_list items(ir_of(context));
  items.add(int_term(context, position, static_cast<int>(arguments->count)));
  items.add(int_term(context, position, 1));
  items.add(mps_make_application_term(context, position, arguments, static_cast<int>(arguments->count),
                                      function_name));
  return items.release();
}

_term_list* mps_finish_percolate_double_singleton_vertcat(void* c, _term_list* a) {
  return mps_finish_percolate_singleton_vertcat(c, a, "make-double-vector");
}
_term_list* mps_finish_percolate_complex_singleton_vertcat(void* c, _term_list* a) {
  return mps_finish_percolate_singleton_vertcat(c, a, "make-complex-vector");
}

_term_list* mps_finish_percolate_double_vertcat(void* c, _term_list* a) {
  return finish_vertcat(c, a, "make-transposed-double-vector");
}
_term_list* mps_finish_percolate_complex_vertcat(void* c, _term_list* a) {
  return finish_vertcat(c, a, "make-transposed-complex-vector");
}
