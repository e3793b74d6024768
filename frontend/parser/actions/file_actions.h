#pragma once

// Grammar actions of files and functions (the file group of the grammar):
// the accepting
// rules that make the root of every parse, function lists, function
// definitions with their headers, and the open-function bookkeeping that the
// driver reads to turn deep `function` keywords into OLDFUN.

#include "frontend/parser/actions/action_parser.h"
#include "frontend/parser/parser.h"  // always

namespace m_actions {

using namespace m_grammar;

template <class Parser, class T>
[[gnu::always_inline]] inline bool file_action_body(Parser& p, int rule, _M_parse_tree_T<T>* rhs, int n,
                                                    _M_parse_tree_T<T>& result, m_automaton::Step& step) {
  using Node = _M_parse_tree_T<T>;
  using m_automaton::Step;
  (void)n;
  step = Step::next;
  // An accepting rule: the root, the script flag, and the parse ends (while
  // `always` is set, which it always is).
  auto accept = [&](const Node& root, int script) {
    // An error recorded by an action that let the parse go on (a dotted
    // name too long, say) is never followed by a tree.
    if (p.in_error_mode()) {
      step = Step::stop;
      return true;
    }
    p.set_script(script != 0);
    // The parser returns (and dumps) its root node once the run accepts.
    p.root_node = root;
    result = root;
    if (always) step = Step::accept;
    return true;
  };
  // The OpenFunction and OldFunction rules: a function definition from its
  // header and body.
  auto function_definition = [&](bool has_body) {
    Node keyword = rhs[0];
    keyword.leaf.code = M_FUNCTION_TOKEN;  // also when it was read as OLDFUN
    // The grammar reads the function name as the last output; it moves into
    // the name's slot.
    Node outputs = rhs[1];
    Node name = rhs[2];
    if (outputs.has_children()) {
      name = outputs.node.children[outputs.node.count - 1];
      if (--outputs.node.count == 0) outputs.node.children = nullptr;
    }
    Node body = has_body ? p.roll_up_statements(rhs[5]) : p.yred(Stmts, 0, nullptr);
    result = p.yr6(OpenFcnDef, keyword, outputs, name, rhs[3], rhs[4], body);
    p.class_context() = false;
    detail::note_method_name(p, name);
    return true;
  };

  switch (rule) {
    case R_File_STMTDO_Stmts_EOI:
      return accept(p.yr2(StmtGoal, p.roll_up_statements(rhs[1]), rhs[2]), 1);
    case R_File_EXPDO_Expr_EOI:
      return accept(p.yr2(ExprGoal, rhs[1], rhs[2]), 1);
    case R_File_EXPDO_Expr_Seps_EOI:
      return accept(p.yr2(ExprGoal, rhs[1], rhs[3]), 1);
    case R_File_ARRDO_ArrayData_EOI:
      return accept(p.yr2(Tremlock, rhs[1], rhs[2]), 1);
    case R_File_Space_Stmts_EOI:
      return accept(p.yr1(FileGoal, p.roll_up_statements(rhs[1])), 1);
    case R_File_Space_OpenFunctionList_EOI:
    case R_File_Space_ClosedFunctionList_Space_EOI:
    case R_File_Space_ClosedFunctionList_Space_GenStmtError_Stmt:
      return accept(p.yr1(FileGoal, p.roll_up(rhs[1])), 0);
    case R_File_Space_OpenFunctionList_OldFunctionList_EOI:
      return accept(p.yr1(FileGoal, p.roll_up(p.yr2(Functions, rhs[1], rhs[2]))), 0);
    // A class definition file is no script; the class definition's own end
    // has said so already, and saying it again keeps it so whatever ran there.
    case R_File_Space_ClassDef_Space_ClosedFunctionList_Space_EOI:
      return accept(p.yr1(FileGoal, p.roll_up(p.tree_cat(rhs[1], rhs[3]))), 0);
    case R_File_Space_ClassDef_Space_EOI:
      return accept(p.yr1(FileGoal, rhs[1]), 0);
    case R_GenStmtError_empty:
      // After the closed functions of a file only blank lines may follow.
      if (always) {
        step = detail::fail<ORVANT::legacy_two_part::m_statement_not_in_a_function>(p, p.last_ended_function);
      } else {
        result = detail::empty_token(p);
      }
      return true;
    case R_Space_empty:
    case R_Empt_empty:
      result = detail::empty_token(p);
      return true;
    case R_Function_FUNCTION_TOKEN:
      ++p.open_function_depth;
      return true;
    case R_OpenFunctionList_OpenFunction:
    case R_OldFunctionList_OldFunction:
      result = p.yr1(Functions, rhs[0]);
      return true;
    case R_OpenFunctionList_OpenFunction_OpenFunctionList:
    case R_OldFunctionList_OldFunctionList_OldFunction:
      result = p.yr2(Functions, rhs[0], rhs[1]);
      return true;
    case R_ClosedFunctionList_ClosedFunction:
      result = p.yr1(Stmts, rhs[0]);
      return true;
    case R_ClosedFunctionList_ClosedFunctionList_Space_ClosedFunction:
      result = p.tree_cat(rhs[0], p.yr1(Stmts, rhs[2]));
      return true;
    case R_OpenFunction_Function_FormalOutputs_Empt_FormalInputs_Sep_Stmts:
    case R_OldFunction_OLDFUN_FormalOutputs_Empt_FormalInputs_Sep_Stmts:
      return function_definition(true);
    case R_OpenFunction_Function_FormalOutputs_Empt_FormalInputs_Empt_Empt:
    case R_OldFunction_OLDFUN_FormalOutputs_Empt_FormalInputs_Empt_Empt:
      return function_definition(false);
    case R_ClosedFunction_OpenFunction_END:
      result = p.append_nests(rhs[0], nullptr, rhs[1]);
      return true;
    case R_ClosedFunction_OpenFunction_Nests_END:
      result = p.append_nests(rhs[0], &rhs[1], rhs[2]);
      return true;
    case R_Nests_ClosedFunction_Space_Stmts:
      result = p.yr2(Stmts, rhs[0], p.roll_up_statements(rhs[2]));
      return true;
    case R_Nests_ClosedFunction_Space_Stmts_Nests:
      result = p.yr2(Stmts, p.yr2(Stmts, rhs[0], p.roll_up_statements(rhs[2])), rhs[3]);
      return true;
    case R_FormalOutputs_Id_or_end:
      result = p.yr1(FcnNoOutputs, rhs[0]);
      return true;
    case R_FormalOutputs_FiltID_EQ_Id_or_end:
      result = p.yr3(FcnOneOutput, rhs[0], rhs[1], rhs[2]);
      return true;
    case R_FormalOutputs_LSB_RSB_EQ_Id_or_end:
      result = p.yr1(FcnNoOutputs, rhs[3]);
      return true;
    case R_FormalOutputs_LSB_IdList_RSB_EQ_Id_or_end:
      result = p.yr5(FcnManyOutputs, rhs[0], p.roll_up(rhs[1]), rhs[2], rhs[3], rhs[4]);
      return true;
    case R_FormalInputs_empty:
    case R_NonEmptyFormalInputs_LRB_RRB:
      result = p.yred(NoFcnInputs, 0, nullptr);
      return true;
    case R_NonEmptyFormalInputs_LRB_InList_RRB:
      result = p.yr3(FcnInputs, rhs[0], p.roll_up(rhs[1]), rhs[2]);
      return true;
    case R_InList_NOT:
      p.unique_node(&rhs[0]);
      [[fallthrough]];
    case R_InList_FiltID:
    case R_IdList_FiltID:
      result = p.yr1(IdList, rhs[0]);
      return true;
    case R_InList_InList_COMMA_NOT:
      p.unique_node(&rhs[2]);
      [[fallthrough]];
    case R_InList_InList_COMMA_FiltID:
    case R_IdList_IdList_COMMA_FiltID:
      result = p.yr2(IdList, rhs[0], rhs[2]);
      return true;
    default:
      return false;
  }
}

// The group's action of `rule`; the driver's per-rule table inlines
// file_action_body with the rule fixed instead.
template <class Parser, class T>
bool file_action(Parser& p, int rule, _M_parse_tree_T<T>* rhs, int n, _M_parse_tree_T<T>& result,
                 m_automaton::Step& step) {
  return file_action_body(p, rule, rhs, n, result, step);
}

}  // namespace m_actions
