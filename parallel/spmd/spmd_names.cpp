// The names of the generated spmd functions, the rewriting of a block to
// the clones of its variables, and function handles.
#include <cstring>
#include <string>

#include <ir/ir_variables.h>

#include "frontend/text/text_utils.h"
#include "m2ir/sprintf_map.h"
#include "parallel/spmd/spmd_application.h"
#include "parallel/spmd/spmd_analyzer.h"

namespace {

// The format of a generated function's name: the base name, '%' and the
// serial number. In the UTF-16 formatter %S takes a UTF-16 string.
template <class T>
inline constexpr const char* gen_func_name_format = "%s%%%d";
template <>
inline constexpr const char* gen_func_name_format<char16_t> = "%S%%%d";

// Room for the decimal form of an int, its sign included.
constexpr std::size_t kIntDigits = 11;

}  // namespace

template <class T>
int SpmdAnalyzer_T<T>::SerialNumber() const {
  return static_cast<int>(ctx->generated_function_variables->count);
}

template <class T>
const T* SpmdAnalyzer_T<T>::HashName(const T* name) const {
  return intern_name_fn(name);
}

template <class T>
const T* SpmdAnalyzer_T<T>::GenFuncName(const T* name, bool descriptive) const {
  using text = std::basic_string<T, std::char_traits<T>, mir_memory_allocator<T>>;
  const std::size_t name_length = m_parser::strlen(name);
  const std::size_t prefix_room = name_length + 1 + kIntDigits + 1;

  // The statement's own text, when there is one to quote (P-file positions
  // are lines, not offsets).
  const T* statement = nullptr;
  std::size_t statement_length = 0;
  if (ctx->source_text != nullptr && !ctx->is_pcode_file && start_pos <= end_pos && end_pos <= ctx->source_length) {
    statement = ctx->source_text + start_pos;
    statement_length = end_pos - start_pos;
  }
  const bool described = descriptive && ctx->statement_goal_mode;
  std::size_t room = prefix_room;
  if (described) {
    room += 2 + statement_length + (name_inputs.empty() ? 0 : name_inputs.size() - 1);
    for (const variable_node* v : name_inputs) {
      const T* input = ctx->to_T(v->name);
      room += input != nullptr ? m_parser::strlen(input) : 0;
    }
  }

  text buffer(mir_memory_allocator<T>(ctx->memory_context));
  buffer.reserve(room);
  buffer.resize(prefix_room);
  const int n = m_parser::sprintf_for<T>()(buffer.data(), prefix_room, gen_func_name_format<T>, name, SerialNumber());
  buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (described) {
    buffer += T('(');
    for (std::size_t i = 0; i < name_inputs.size(); ++i) {
      if (i != 0) buffer += T(',');
      const T* input = ctx->to_T(name_inputs[i]->name);
      if (input != nullptr) buffer += input;
    }
    buffer += T(')');
    if (statement != nullptr) buffer.append(statement, statement_length);
  }
  return intern_name_fn(buffer.c_str());
}

template <class T>
void SpmdAnalyzer_T<T>::ReplaceClonedVars(term_node* term, variable_node* ans_variable) const {
  if (term == nullptr) return;
  switch (mps_kind(term)) {
    case mps_variable_term: {
      variable_node* v = term->variable;
      variable_node* replacement = v->name == AnsName() ? ans_variable : Clone(v);
      if (replacement != nullptr) mps_replace_variable_in_variable_term(ctx->ir_context, term, replacement);
      return;
    }
    case mps_abstraction_term:
      ReplaceClonedVars(term->body, ans_variable);
      return;
    case mps_application_term:
      for (std::uint32_t i = 0; i < term->count; ++i) ReplaceClonedVars(term->operands[i], ans_variable);
      return;
    case mps_constant_term:
      return;
  }
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeFuncToMxarrayApp(_constant* function) const {
  SpmdApplication handle(ctx->ir_context, start_pos, mps_builtin_constant(builtins, mps_builtin::function_to_mxarray),
                         1);
  handle.Add(mps_new_constant_term(ctx->ir_context, start_pos, function));
  return handle.Release();
}

#define MFE_SPMD_NAMES(T)                                                                     \
  template int SpmdAnalyzer_T<T>::SerialNumber() const;                                       \
  template const T* SpmdAnalyzer_T<T>::HashName(const T*) const;                              \
  template const T* SpmdAnalyzer_T<T>::GenFuncName(const T*, bool) const;                     \
  template void SpmdAnalyzer_T<T>::ReplaceClonedVars(term_node*, variable_node*) const;       \
  template term_node* SpmdAnalyzer_T<T>::MakeFuncToMxarrayApp(_constant*) const;
MFE_SPMD_NAMES(char)
MFE_SPMD_NAMES(char16_t)
#undef MFE_SPMD_NAMES
