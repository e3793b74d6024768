/*
 * Runs the automaton over one text and turns its reductions into a parse tree. parse loads the
 * lexer and clears what an earlier parse left, then the automaton calls back into next_token,
 * shift_value and reduce, which share current_token and the two fixed-size stacks. reduce offers a
 * rule to the expression actions, then to the class actions, and handles it itself only if both
 * decline. The root is a member that the next parse reuses, so a tree must be read before parse is
 * called again.
 */
#include "tests/actions_exprs/action_parser.h"

#include <type_traits>

#include "frontend/parser_rules.h"
#include "frontend/string_literals.h"
#include "frontend/tokens.h"
#include "ir/uchar_symbol_table.h"
#include "utility/ut_namehash.h"
#include "utility/ut_warning.h"

namespace actest {

using m_automaton::Step;
namespace ids = ORVANT::legacy_two_part;

template <class T>
ActionParser<T>::ActionParser(_memory_context* memory)
    : PT_BUILDER_T<T>(memory),
      lexer(memory, utGetWarningContext(), nullptr),
      states(m_automaton::kStackEntries),
      values(m_automaton::kStackEntries) {}

template <class T>
const T* ActionParser<T>::namehash_add(const T* name) {
  // The char build uses the lexer's own name hash, the other width the global uchar table. That
  // table takes a length, so name must be NUL-terminated.
  if constexpr (std::is_same_v<T, char>) {
    return ut_namehash_add(lexer.namehash_context, name);
  } else {
    return m_ir::get_uchar_global_symbol_table()->insert_symbol(name, std::char_traits<T>::length(name));
  }
}

template <class T>
typename ActionParser<T>::Value ActionParser<T>::bottom_value() {
  Value v = PT_BUILDER_T<T>::made_up_leaf(M_EMPTYTOKEN);
  // Zero length, because this leaf stands for no source text. reduce also uses it as the value of
  // an empty right-hand side.
  v.leaf.length = 0;
  return v;
}

template <class T>
int ActionParser<T>::next_token() {
  lexer.next_token(&current_token);
  return current_token.code;
}

template <class T>
typename ActionParser<T>::Value ActionParser<T>::shift_value() {
  // Reads current_token, so it must run before next_token overwrites it. The leaf takes the text
  // pointer, not a copy of the characters.
  Value v;
  v.tag = kPtLeaf;
  v.leaf.text = current_token.text;
  v.leaf.position = current_token.offset;
  v.leaf.length = current_token.length;
  v.leaf.code = current_token.code;
  return v;
}

template <class T>
typename ActionParser<T>::Node* ActionParser<T>::parse(const std::string& text, int goal, const char* file_name) {
  // Kept in a member because the lexer is given a pointer into it and reads it during the whole
  // run.
  text_ = widen<T>(text);
  this->node_allocator.reset();
  using uchar_t = typename LEXER_T<T>::uchar_t;
  const T* file = nullptr;
  if (file_name) {
    file_name_ = widen<T>(file_name);
    file = file_name_.c_str();
  }
  lexer.set_buffer(reinterpret_cast<const uchar_t*>(text_.c_str()), text_.size(), file, goal);
  // Rule 15 only ever counts this up here, so a parse that starts without the reset would see the
  // depth of the one before.
  this->open_function_depth = 0;
  this->last_ended_function = nullptr;
  this->clear_error_code();
  m_actions::begin_class_parse(*this);
  // Goals 1 to 3 start the automaton with a token of their own; goal 0 has none and passes -1.
  const int first = goal == 1 ? m_automaton::kSTMTDO
                    : goal == 2 ? m_automaton::kEXPDO
                    : goal == 3 ? m_automaton::kARRDO
                                : -1;
  m_automaton::StopPoint stop;
  switch (m_automaton::run(*this, first, &stop)) {
    case m_automaton::Outcome::accepted:
      return &this->root_node;
    case m_automaton::Outcome::stopped:
      // An action ended the parse, as a failed check_lhs does in reduce; the error it recorded and
      // its position are left untouched.
      break;
    case m_automaton::Outcome::stack_full:
      this->template record_error<ids::m_complicated_parse>(nullptr);
      this->set_error_position(current_token.offset);
      break;
    case m_automaton::Outcome::syntax_error:
      if (current_token.code == M_EOI) {
        // The text ran out, so missing_end gets the value stack from its top down to its first
        // entry to work out the error.
        m_actions::missing_end(*this, current_token, &values[stop.top], &values[0]);
      } else {
        this->template record_error<ids::m_missing_operator>(nullptr);
      }
      this->set_error_position(current_token.offset);
      break;
  }
  return nullptr;
}

template <class T>
void ActionParser<T>::kobs_err(const resource_core::BaseMsgID& id, Node* node) {
  // Recorded before the throw, so whoever catches KobsRaised still finds the pending error. Its
  // position is the last leaf of node, or the current token if there is no such leaf.
  this->template record_error<ids::m_bad_kobs>(nullptr);
  const Node* last = node ? pt_last_leaf(node) : nullptr;
  this->set_error_position(last ? last->leaf.position : current_token.offset);
  throw KobsRaised{id.getName(), this->error_pos};
}

template <class T>
Step ActionParser<T>::reduce(int rule, Value* rhs, int n, Value& result) {
  Step step = Step::next;
  // Each action group returns true for a rule it has handled, having set result and step itself.
  if (m_actions::expression_rule(*this, rule, rhs, n, result, step)) return step;
  if (m_actions::class_rule(*this, rule, rhs, n, result, step)) return step;
  auto accept = [&](const Node& root) {
    this->wrap(root);
    return Step::accept;
  };
  switch (rule) {
    case 1: return accept(this->yr2(StmtGoal, this->roll_up(rhs[1]), rhs[2]));
    case 2: return accept(this->yr2(ExprGoal, rhs[1], rhs[2]));
    case 3: return accept(this->yr2(ExprGoal, rhs[1], rhs[3]));
    case 4: return accept(this->yr2(Tremlock, rhs[1], rhs[2]));
    case 5: case 6: case 8: case 11: return accept(this->yr1(FileGoal, this->roll_up(rhs[1])));
    case 10: return accept(this->yr1(FileGoal, this->roll_up(this->tree_cat(rhs[1], rhs[3]))));
    case 15:
      ++this->open_function_depth;
      return step;
    case 20:
      result = this->yr1(Stmts, rhs[0]);
      return step;
    case 21:
      result = this->tree_cat(rhs[0], this->yr1(Stmts, rhs[2]));
      return step;
    case 22: case 23: case 24: case 25: {
      Node outputs = rhs[1];
      Node name = rhs[2];
      // When outputs has children, its last one is the function name and moves out to a place of
      // its own. FcnOneOutput goes from three children to two; FcnNoOutputs goes from one to none,
      // so its child pointer is cleared as well.
      if (outputs.has_children()) {
        name = outputs.node.children[outputs.node.count - 1];
        if (--outputs.node.count == 0) outputs.node.children = nullptr;
      }
      // Rules 23 and 25 have no body and get an empty Stmts, so OpenFcnDef has six children in all
      // four cases.
      Node body = rule == 22 || rule == 24 ? this->roll_up(rhs[5]) : this->yred(Stmts, 0, nullptr);
      result = this->yr6(OpenFcnDef, rhs[0], outputs, name, rhs[3], rhs[4], body);
      class_context_ = false;
      return step;
    }
    case 31: result = this->yr1(FcnNoOutputs, rhs[0]); return step;
    case 32: result = this->yr3(FcnOneOutput, rhs[0], rhs[1], rhs[2]); return step;
    // Drops the first three values, which gives the same shape as rule 31.
    case 33: result = this->yr1(FcnNoOutputs, rhs[3]); return step;
    case 34:
      result = this->yr5(FcnManyOutputs, rhs[0], this->roll_up(rhs[1]), rhs[2], rhs[3], rhs[4]);
      return step;
    case 35: case 37: result = this->yred(NoFcnInputs, 0, nullptr); return step;
    case 36: return step;
    case 38: result = this->yr3(FcnInputs, rhs[0], this->roll_up(rhs[1]), rhs[2]); return step;
    // Only the element being added goes through unique_node, before the list node is built: rhs[0]
    // when it starts a list, rhs[2] when it extends one.
    case 40: this->unique_node(&rhs[0]); [[fallthrough]];
    case 39: case 43: result = this->yr1(IdList, rhs[0]); return step;
    case 42: this->unique_node(&rhs[2]); [[fallthrough]];
    case 41: case 44: result = this->yr2(IdList, rhs[0], rhs[2]); return step;
    case 26: result = this->append_nests(rhs[0], nullptr, rhs[1]); return step;
    case 27: result = this->append_nests(rhs[0], &rhs[1], rhs[2]); return step;
    case 111: case 112: case 115: case 116: {
      const M_non_terminals kind = rule == 112 || rule == 116 ? MultiAssign : Assign;
      result = this->yr2(ExprStmt, this->yr3(kind, rhs[0], rhs[1], rhs[2]), rhs[3]);
      // The check needs the finished statement. A true result means it failed, and Step::stop
      // makes parse return null.
      return m_actions::check_lhs(*this, &result) ? Step::stop : step;
    }
    default:
      break;
  }
  const std::int16_t kind = kRuleNodeKind[rule];
  if (kind == kKeepFirst) {
    // A keep-first rule leaves result as it came in, but an empty right-hand side has no first
    // value to keep.
    if (n == 0) result = bottom_value();
  } else {
    result = this->yred(static_cast<M_non_terminals>(kind), n, rhs);
  }
  return step;
}

template <class T>
std::string tree_text(const _M_parse_tree_T<T>& node) {
  if (node.is_interior()) {
    std::string s = M_non_terminal_names[node.node.kind];
    s += '(';
    for (std::int32_t i = 0; i < node.node.count && node.node.children; ++i) {
      if (i) s += ' ';
      s += tree_text(node.node.children[i]);
    }
    return s + ')';
  }
  const auto& leaf = node.leaf;
  switch (leaf.code) {
    case M_ID:  // interned and NUL-terminated; a placeholder keeps the length of its `~`
      return leaf.text ? narrow(leaf.text, std::char_traits<T>::length(leaf.text)) : "<null>";
    case M_NUMBER: case M_STRING:
      return leaf.text ? narrow(leaf.text, leaf.length) : "<null>";
    case M_EMPTYTOKEN:
      return "_";
    default: {
      const char* source = string_literals::token_source_text<char>[leaf.code];
      // Tokens without a fixed spelling fall back to their token name.
      if (source && *source) return source;
      return pt_token_names[leaf.code];
    }
  }
}

// The member definitions are visible only in this file, so a further character width needs its own
// lines here or it will not link.
template class ActionParser<char>;
template class ActionParser<char16_t>;
template std::string tree_text<char>(const _M_parse_tree_T<char>&);
template std::string tree_text<char16_t>(const _M_parse_tree_T<char16_t>&);

}  // namespace actest
