#pragma once

// A translation set-up over a memory context of its own, for the tests of
// the translation: the front-end contexts with their translation context,
// the printer, names in either width, and the leak checks every test ends
// with (no live IR constant, variable or term; no live block once cleared).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <ir/ir_term.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "m2ir/front_end_contexts.h"
#include "tests/frontend/widen.h"

namespace m2irtest {

template <class T>
struct translation_world {
  _memory_context* memory = ut_new_memory_context();
  std::unique_ptr<_M_front_end_contexts_T<T>> contexts = std::make_unique<_M_front_end_contexts_T<T>>();
  _M_to_IR_T<T>* context = nullptr;

  explicit translation_world(bool warnings_enabled = true) {
    mps_initialize_M_front_end_contexts(contexts.get(), memory, utGetWarningContext());
    context = contexts->M_to_IR_ptr;
    context->warnings_enabled = warnings_enabled;
  }
  translation_world(const translation_world&) = delete;
  translation_world& operator=(const translation_world&) = delete;
  ~translation_world() {
    // The translation context holds constants of its own until it is cleared.
    mps_clear_M_to_IR(context);
    const mps_live_counts live = mps_ir_live_counts(&contexts->ir_context);
    EXPECT_EQ(live.constants, 0) << "live constants";
    EXPECT_EQ(live.variables, 0) << "live variables";
    EXPECT_EQ(live.terms, 0) << "live terms";
    mps_clear_M_front_end_contexts(contexts.get());
    EXPECT_EQ(ut_mem_live_blocks(memory), 0) << "live blocks";
    ut_delete_memory_context(memory);
  }

  _ir_context* ir() { return context->ir_context; }
  _type_context* types() { return context->type_context; }
  _common_context* common() { return context->common_context; }
  _common_context_M_builtin* builtins() { return context->builtin_context; }
  // The IR constants alive now.
  long live_constants() { return mps_ir_live_counts(ir()).constants; }

  // The interned name of ASCII `text` in T.
  const T* name(const std::string& text) { return context->intern_name(mfetest::widen<T>(text).c_str()); }
  std::string print(const term_node* t, unsigned options = 0) const {
    return mps_unparse_term_text(context->type_io_context, t, options);
  }
  void drop(term_node* t) { mps_delete_term_recursively(ir(), t); }
  void drop(variable_node* v) { mps_delete_variable(ir(), v); }
  void drop(_constant* c) { mps_delete_constant(types(), c); }
};

// The identifier of a message-ID exception: "ORVANT:legacy_two_part:KEY".
inline std::string id_of(const char* key) { return std::string("ORVANT:legacy_two_part:") + key; }

}  // namespace m2irtest
