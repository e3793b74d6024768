#pragma once

// The actions of the class definition rules (45 to 96): the class head and
// its superclass list, attribute lists, sections and their members. They
// build the raw class tree, whose lists stay nested, and keep the parser's
// class-context flag and class definition state. The ClassDef rule hands
// the raw tree to the parser's make_class. P is the parser object (see parser_fixups.h).

#include "diagnostics/message_ids.h"

#include "frontend/parser/automaton.h"
#include "frontend/tree/dotted_name.h"
#include "frontend/tree/parse_tree.h"

namespace m_actions {

// The kind of a section rule's node and of the empty lists.
inline M_non_terminals section_kind(int rule) {
  switch (rule) {
    case 71: case 72: return Properties;
    case 77: case 78: return Enumeration;
    case 85: case 86: return Methods;
    default: return Events;  // 91, 92
  }
}

template <class P, class T>
[[gnu::always_inline]] inline bool class_rule_body(P& p, int rule, _M_parse_tree_T<T>* rhs, int n,
                                                   _M_parse_tree_T<T>& result, m_automaton::Step& step) {
  (void)n;
  using m_automaton::Step;
  using Node = _M_parse_tree_T<T>;
  step = Step::next;
  switch (rule) {
    case 45: case 65: case 66: case 76: case 83: case 84: case 96:
      return true;  // $1
    case 53:
      result = rhs[1];
      return true;
    case 46:
      result = p.yr2(And, rhs[0], rhs[2]);
      return true;
    case 47:
      p.class_name_text() = rhs[0].leaf.text;
      p.class_state.class_name_position = rhs[0].leaf.position;
      p.stash_supers(static_cast<const Node*>(nullptr));
      return true;
    case 48:
      p.class_name_text() = rhs[0].leaf.text;
      p.class_state.class_name_position = rhs[0].leaf.position;
      p.stash_supers(&rhs[2]);
      result = p.yr2(Lt, rhs[0], rhs[2]);
      return true;
    case 49:
      result = p.yr3(Colon, rhs[0], rhs[1], rhs[2]);
      p.class_context() = true;
      return true;
    case 50:
      result = p.yr5(Colon, rhs[0], rhs[1], rhs[2], rhs[3], rhs[4]);
      p.class_context() = true;
      return true;
    case 51:
      p.set_script(false);
      p.make_class(&result, rhs[0], rhs[1]);
      if (p.in_error_mode()) {
        step = Step::stop;
        return true;
      }
      p.class_name_text() = nullptr;
      p.class_context() = false;
      return true;
    case 52:
      result = p.yred(AvPairs, 0, nullptr);
      return true;
    case 54:
      result = p.yr2(AvPairs, rhs[0], rhs[2]);
      return true;
    case 55:
      result = p.yr1(AvPairs, rhs[0]);
      return true;
    case 56:
      result = p.yr2(AvPairs, rhs[0], rhs[1]);
      return true;
    case 57:
      result = p.yr5(AvPairs, rhs[0], rhs[1], rhs[2], rhs[3], rhs[4]);
      return true;
    case 58:
      result = p.yr3(AvPairs, rhs[0], rhs[1], rhs[2]);
      return true;
    case 59:
      result = p.yr4(AvPairs, rhs[0], rhs[1], rhs[2], rhs[3]);
      return true;
    case 60:
      result = p.yred(ClassSections, 0, nullptr);
      return true;
    case 61: case 62: case 63: case 64:
      result = p.yr2(ClassSections, rhs[0], rhs[1]);
      return true;
    case 67:
      if (!p.class_context()) {
        p.template record_error<ORVANT::legacy_two_part::m_no_filter>(nullptr);
        p.set_error_position(rhs[1].leaf.position);
        step = Step::stop;
        return true;
      }
      result = p.yr2(Filter, rhs[0], p.roll_up(rhs[2]));
      return true;
    case 68:
      result = p.yr1(IdSeq, rhs[0]);
      return true;
    case 69:
      result = p.yr2(IdSeq, rhs[0], rhs[1]);
      return true;
    case 70:
      result = dot_id(p, rhs[0]);
      if (p.in_error_mode()) step = Step::stop;
      return true;
    case 71: case 77: case 85: case 91:
      result = p.yr2(section_kind(rule), rhs[1], rhs[2]);
      return true;
    case 72: case 78: case 86: case 92:
      result = p.yr3(section_kind(rule), rhs[2], rhs[3], rhs[4]);
      return true;
    case 73:
      result = p.yred(PropList, 0, nullptr);
      return true;
    case 74:
      result = p.yr3(PropList, rhs[0], rhs[1], rhs[3]);
      return true;
    case 75:
      result = p.yr2(PropList, rhs[0], rhs[1]);
      return true;
    case 79:
      result = p.yred(EnumList, 0, nullptr);
      return true;
    case 80:
      result = p.yr3(EnumList, rhs[0], rhs[1], rhs[3]);
      return true;
    case 81: case 82:
      result = p.yr2(EnumList, rhs[0], rhs[1]);
      return true;
    case 87:
      result = p.yred(MethList, 0, nullptr);
      p.class_context() = true;
      return true;
    case 88:
      p.class_context() = true;
      return true;
    case 89:
      result = p.yr2(MethList, rhs[0], rhs[1]);
      p.class_state.method_name = nullptr;
      p.class_context() = true;
      return true;
    case 90: {
      // A signature without a body: [outputs, name, inputs], the name taken
      // out of the outputs as the function-header actions do.
      Node inputs = p.roll_up(rhs[3]);
      Node outputs = rhs[1];
      Node name = rhs[2];
      if (outputs.has_children()) {
        name = outputs.node.children[outputs.node.count - 1];
        if (--outputs.node.count == 0) outputs.node.children = nullptr;
      }
      result = p.yr2(MethList, rhs[0], p.yr3(ClosedFcnDef, outputs, name, inputs));
      p.class_state.method_name = nullptr;
      p.class_context() = true;
      return true;
    }
    case 93:
      result = p.yred(EventList, 0, nullptr);
      return true;
    case 94:
      result = p.yr3(EventList, rhs[0], rhs[1], rhs[2]);
      return true;
    case 95:
      result = p.yr5(EventList, rhs[0], rhs[1], rhs[2], rhs[3], rhs[4]);
      return true;
    default:
      return false;
  }
}

// The group's action of `rule`; the driver's per-rule table inlines
// class_rule_body with the rule fixed instead.
template <class P, class T>
bool class_rule(P& p, int rule, _M_parse_tree_T<T>* rhs, int n, _M_parse_tree_T<T>& result,
                m_automaton::Step& step) {
  return class_rule_body(p, rule, rhs, n, result, step);
}

}  // namespace m_actions
