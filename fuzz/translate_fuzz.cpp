// Fuzz target for the translation: any text as a script, as statement input
// and as an expression, through the driver. A translation gives a term or
// raises a message-ID error; it never crashes, and what it made is freed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fl/except.h>
#include <ir/ir_term.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "m2ir/driver.h"
#include "m2ir/front_end_contexts.h"

namespace {

// The names the host knows: a few functions, one variable, one class.
bool is_function(void*, void*, const char* name) {
  const std::string n(name);
  return n == "f" || n == "disp" || n == "size";
}
bool is_variable(void*, const char* name) { return std::string(name) == "w"; }
const char* find_class(unsigned long, const char* const*, const char* name, int) {
  return std::string(name) == "pkg.Cls" ? "pkg.Cls" : nullptr;
}

void translate(_M_to_IR_T<char>* context, const std::string& text, ParserGoal goal, int outputs) {
  bool script = false;
  unsigned long position_count = 0, pragma_count = 0, called_count = 0;
  unsigned long* positions = nullptr;
  M_token_T<char>* pragmas = nullptr;
  _constant** called = nullptr;
  term_node* term = nullptr;
  try {
    term = convert_M_to_IR<char>(&script, nullptr, &position_count, &positions, &pragma_count, &pragmas,
                                 &called_count, &called, nullptr, context, context->intern_name("fuzz"), "fuzz.m",
                                 reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), goal, 0, nullptr,
                                 nullptr, &is_function, nullptr, nullptr, &find_class, &is_variable, nullptr, outputs,
                                 nullptr, false);
  } catch (const fl::except::IMsgIDException&) {
  }
  mir_release_translation(context, term, positions, pragmas, called_count, called);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static _M_front_end_contexts_T<char>* contexts =
      mps_new_M_front_end_contexts<char>(utGetMemoryContext(), utGetWarningContext());
  _M_to_IR_T<char>* context = contexts->M_to_IR_ptr;
  const std::string text(reinterpret_cast<const char*>(data), size);
  translate(context, text, kGoalFile, 0);
  translate(context, text, kGoalStatements, 0);
  translate(context, text, kGoalStatements, 2);
  translate(context, text, kGoalExpression, 1);
  // What a failed statement kept in temporaries is the context's until its
  // next translation.
  translate(context, std::string(), kGoalStatements, 0);
  const mps_live_counts live = mps_ir_live_counts(context->ir_context);
  if (live.terms != 0) {
    std::fprintf(stderr, "translate_fuzz: %ld terms left\n", live.terms);
    std::abort();
  }
  return 0;
}
