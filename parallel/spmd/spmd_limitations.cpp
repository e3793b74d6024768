// What an spmd block may not hold: leaving the block by return, break or
// continue, names left undecided between variable and function, global and
// persistent declarations, anonymous and nested functions; and an spmd
// statement in a P-coded script.
#include <string>
#include <string_view>

#include "m2ir/spmd_limitation_error.h"
#include "parallel/spmd/spmd_analyzer.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// Generated names that begin so are those of anonymous functions; the
// source text of the function follows from its '@'.
constexpr std::string_view kAnonymousFunctionPrefix = "create_sfh%";

// The name of the variable that an undecided name's term reads: operand 1,
// unwrapped, is a read whose operand 1 is the variable term. Empty when the
// term has another shape.
std::string UndecidedName(const _common_context_M_builtin* builtins, const term_node* app) {
  if (app->count < 2) return std::string();
  const term_node* read = strip_read_wrappers(builtins, app->operands[1]);
  if (!mps_is_application(read) || read->count < 2 || !mps_is_variable_term(read->operands[1])) {
    return std::string();
  }
  return read->operands[1]->variable->name;
}

// The name of the function a function constant names, or nothing for any
// other constant. A reference constant carries the procedure constant (or
// the function variable) that names its function.
bool FunctionName(const _common_context_M_builtin* builtins, const _constant* c, std::string_view* name) {
  if (c->type->code == builtins->m_function_code || c->type->code == builtins->m_ans_function_code) {
    if ((c->flags & mps_constant_holds_variable) != 0) {
      *name = c->value.variable->name;
      return true;
    }
    c = c->value.constant;
    if (c == nullptr) return false;
  }
  if (c->type->code != builtins->procedure_code) return false;
  *name = std::string_view(c->value.string.chars, c->value.string.length);
  return true;
}

}  // namespace

template <class T>
void SpmdAnalyzer_T<T>::Scan(term_node* term) {
  if (term == nullptr) return;
  switch (mps_kind(term)) {
    case mps_application_term: {
      term_node* op = term->operands[0];
      if (mps_is_variable_term(op)) {
        const variable_node* v = op->variable;
        if (v == return_var) mir_spmd_limitation_error<lt::mir_spmd_return>(ctx, mps_position(op));
        if (v != nullptr && (v == continue_var || v == break_var)) {
          mir_spmd_limitation_error<lt::mir_error_spmd_break_continue>(ctx, mps_position(op));
        }
      } else if (mps_is_constant_term(op)) {
        const _constant* c = op->constant;
        if (c == mps_builtin_constant(builtins, mps_builtin::variable_or_call)) {
          mir_spmd_limitation_error<lt::mir_error_spmd_ambiguous_name>(ctx, mps_position(op),
                                                                        UndecidedName(builtins, term));
        }
        if (c == mps_builtin_constant(builtins, mps_builtin::persistent_declaration)) {
          mir_spmd_limitation_error<lt::mir_error_spmd_persistent>(ctx, mps_position(op));
        }
        if (c == mps_builtin_constant(builtins, mps_builtin::global_declaration)) {
          mir_spmd_limitation_error<lt::mir_error_spmd_global>(ctx, mps_position(op));
        }
      }
      for (std::uint32_t i = 0; i < term->count; ++i) Scan(term->operands[i]);
      return;
    }
    case mps_abstraction_term:
      Scan(term->body);
      return;
    case mps_constant_term:
      NestedFunctionCheck(term);
      return;
    case mps_variable_term:
      return;
  }
}

template <class T>
void SpmdAnalyzer_T<T>::NestedFunctionCheck(term_node* term) {
  std::string_view name;
  if (!FunctionName(builtins, term->constant, &name)) return;
  if (name.find('%') != std::string_view::npos) {
    // Generated names hold a '%'; only those of anonymous functions are refused.
    if (name.substr(0, kAnonymousFunctionPrefix.size()) == kAnonymousFunctionPrefix) {
      const std::size_t at = name.find('@');
      const std::string text(at != std::string_view::npos ? name.substr(at) : std::string_view());
      mir_spmd_limitation_error<lt::mir_error_spmd_anonymous_function>(ctx, mps_position(term), text);
    }
    return;
  }
  // A nested function inner of outer is named outer/inner.
  const std::size_t slash = name.find('/');
  if (slash != std::string_view::npos) {
    mir_spmd_limitation_error<lt::mir_error_spmd_nested_function>(ctx, mps_position(term),
                                                                   std::string(name.substr(slash + 1)));
  }
}

template <class T>
void SpmdAnalyzer_T<T>::ThrowPcodeScriptError(_M_to_IR_T<T>* ctx) {
  using error = lt::mir_spmd_not_supported_in_pcode_script_files;
  mxErrMsgId(error(mir_spmd_detail::narrow_name(ctx->file_name), doc_link_for<error>()));
}

#define MFE_SPMD_LIMITATIONS(T)                                        \
  template void SpmdAnalyzer_T<T>::Scan(term_node*);                   \
  template void SpmdAnalyzer_T<T>::NestedFunctionCheck(term_node*);    \
  template void SpmdAnalyzer_T<T>::ThrowPcodeScriptError(_M_to_IR_T<T>*);
MFE_SPMD_LIMITATIONS(char)
MFE_SPMD_LIMITATIONS(char16_t)
#undef MFE_SPMD_LIMITATIONS
