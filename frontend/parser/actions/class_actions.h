/*
 * Turns each reduction of a class definition rule into a raw tree node, bottom-up: the class name
 * and superclasses, the head, the sections with their member lists, and last the whole class. The
 * name goes into parser state early, because note_method_name uses it to tell a method from a
 * plain function. The class-context flag is raised by the head, dropped by each function
 * definition in file_action_body and raised again by the method list rules. In rule_step the
 * result is rhs[0] itself, so a case must read rhs[0] before assigning result.
 */
#pragma once

// The actions of the class definition rules (the class group of the
// grammar): the class head and
// its superclass list, attribute lists, sections and their members. They
// build the raw class tree, whose lists stay nested, and keep the parser's
// class-context flag and class definition state. The ClassDef rule hands
// the raw tree to the parser's make_class. P is the parser object (see parser_fixups.h).

#include "diagnostics/message_ids.h"

#include "frontend/parser/automaton.h"
#include "frontend/parser/grammar/m_grammar.h"
#include "frontend/tree/dotted_name.h"
#include "frontend/tree/parse_tree.h"

namespace m_actions {

using namespace m_grammar;

// The kind of a section rule's node and of the empty lists.
inline M_non_terminals section_kind(int rule) {
  switch (rule) {
    case R_PropSection_PROPERTIES_OptAvPairs_PropList_END:
    case R_PropSection_PROPERTIES_Arrow_qual_name_OptAvPairs_PropList_END: return Properties;
    case R_EnumSection_ENUMERATION_OptAvPairs_EnumList_END:
    case R_EnumSection_ENUMERATION_Arrow_qual_name_OptAvPairs_EnumList_END: return Enumeration;
    case R_MethodSection_METHODS_OptAvPairs_MethList_END:
    case R_MethodSection_METHODS_Arrow_qual_name_OptAvPairs_MethList_END: return Methods;
    // A rule not listed above ends up here, so a new kind of section needs its own case or its
    // node is built as Events.
    default: return Events;  // the EventSection rules
  }
}

// Returns true when the rule belongs to this group, even if its action failed; a failure shows
// only in step. A case that leaves result alone keeps rhs[0] as the rule's value.
template <class P, class T>
[[gnu::always_inline]] inline bool class_rule_body(P& p, int rule, _M_parse_tree_T<T>* rhs, int n,
                                                   _M_parse_tree_T<T>& result, m_automaton::Step& step) {
  (void)n;
  using m_automaton::Step;
  using Node = _M_parse_tree_T<T>;
  step = Step::next;
  switch (rule) {
    case R_OptAvPairs_LRB_AvPairs_RRB:
      result = rhs[1];
      return true;
    case R_LtExpr_LtExpr_AND_LtExpr:
      result = p.yr2(And, rhs[0], rhs[2]);
      return true;
    case R_ClassExpr_qual_name:
      p.class_name_text() = rhs[0].leaf.text;
      p.class_state.class_name_position = rhs[0].leaf.position;
      // Without a `<` part a null stands for the superclass tree, and the value stays the bare
      // name instead of an Lt node.
      p.stash_supers(static_cast<const Node*>(nullptr));
      return true;
    case R_ClassExpr_qual_name_LT_LtExpr:
      p.class_name_text() = rhs[0].leaf.text;
      p.class_state.class_name_position = rhs[0].leaf.position;
      p.stash_supers(&rhs[2]);
      result = p.yr2(Lt, rhs[0], rhs[2]);
      return true;
    case R_ClassHead_CLASSDEF_OptAvPairs_ClassExpr_Sep:
      result = p.yr3(Colon, rhs[0], rhs[1], rhs[2]);
      p.class_context() = true;
      return true;
    case R_ClassHead_CLASSDEF_Arrow_qual_name_OptAvPairs_ClassExpr_Sep:
      // The arrow form passes five values where the plain head passes three; both leave out the
      // closing separator.
      result = p.yr5(Colon, rhs[0], rhs[1], rhs[2], rhs[3], rhs[4]);
      p.class_context() = true;
      return true;
    case R_ClassDef_ClassHead_ClassSections_END:
      p.set_script(false);
      result = p.make_class(rhs[0], rhs[1]);
      // make_class can record an error; the parse then ends with the class name and the context
      // flag still set.
      if (p.in_error_mode()) {
        step = Step::stop;
        return true;
      }
      // Functions may follow the class in the same file. With the name cleared note_method_name
      // ignores them, and with the flag down a filter in their headers is refused.
      p.class_name_text() = nullptr;
      p.class_context() = false;
      return true;
    case R_OptAvPairs_empty:
      result = p.yred(AvPairs, 0, nullptr);
      return true;
    case R_AvPairs_ID_EQ_Expr:
      result = p.yr2(AvPairs, rhs[0], rhs[2]);
      return true;
    case R_AvPairs_ID:
      result = p.yr1(AvPairs, rhs[0]);
      return true;
    // `~Name` and `Name = value` both pass two values, so only the first, a NOT token or an ID,
    // tells them apart.
    case R_AvPairs_NOT_ID:
      result = p.yr2(AvPairs, rhs[0], rhs[1]);
      return true;
    case R_AvPairs_AvPairs_COMMA_ID_EQ_Expr:
      result = p.yr5(AvPairs, rhs[0], rhs[1], rhs[2], rhs[3], rhs[4]);
      return true;
    case R_AvPairs_AvPairs_COMMA_ID:
      result = p.yr3(AvPairs, rhs[0], rhs[1], rhs[2]);
      return true;
    case R_AvPairs_AvPairs_COMMA_NOT_ID:
      result = p.yr4(AvPairs, rhs[0], rhs[1], rhs[2], rhs[3]);
      return true;
    case R_ClassSections_empty:
      result = p.yred(ClassSections, 0, nullptr);
      return true;
    case R_ClassSections_ClassSections_PropSection:
    case R_ClassSections_ClassSections_MethodSection:
    case R_ClassSections_ClassSections_EventSection:
    case R_ClassSections_ClassSections_EnumSection:
      result = p.yr2(ClassSections, rhs[0], rhs[1]);
      return true;
    case R_FiltID_ID_AT_Qlist:
      // Function inputs and outputs use FiltID too, so the grammar alone would accept a filter in
      // any header. The flag restricts it, and the error is placed at the `@`.
      if (!p.class_context()) {
        p.template record_error<ORVANT::legacy_two_part::m_no_filter>(nullptr);
        p.set_error_position(rhs[1].leaf.position);
        step = Step::stop;
        return true;
      }
      // The names arrive as a left nest, for `A B` IdSeq(IdSeq(A), B), and are flattened here
      // because this rule completes the list.
      result = p.yr2(Filter, rhs[0], p.roll_up(rhs[2]));
      return true;
    case R_Qlist_qual_name:
      result = p.yr1(IdSeq, rhs[0]);
      return true;
    case R_Qlist_Qlist_qual_name:
      result = p.yr2(IdSeq, rhs[0], rhs[1]);
      return true;
    case R_qual_name_FunctionName:
      result = dot_id(p, rhs[0]);
      if (p.in_error_mode()) step = Step::stop;
      return true;
    case R_PropSection_PROPERTIES_OptAvPairs_PropList_END:
    case R_EnumSection_ENUMERATION_OptAvPairs_EnumList_END:
    case R_MethodSection_METHODS_OptAvPairs_MethList_END:
    case R_EventSection_EVENTS_OptAvPairs_EventList_END:
      // The section keyword and END are dropped, since the node kind already tells which section
      // it was.
      result = p.yr2(section_kind(rule), rhs[1], rhs[2]);
      return true;
    case R_PropSection_PROPERTIES_Arrow_qual_name_OptAvPairs_PropList_END:
    case R_EnumSection_ENUMERATION_Arrow_qual_name_OptAvPairs_EnumList_END:
    case R_MethodSection_METHODS_Arrow_qual_name_OptAvPairs_MethList_END:
    case R_EventSection_EVENTS_Arrow_qual_name_OptAvPairs_EventList_END:
      result = p.yr3(section_kind(rule), rhs[2], rhs[3], rhs[4]);
      return true;
    case R_PropList_empty:
      result = p.yred(PropList, 0, nullptr);
      return true;
    case R_PropList_PropList_FiltID_EQ_Expr:
      result = p.yr3(PropList, rhs[0], rhs[1], rhs[3]);
      return true;
    case R_PropList_PropList_FiltID:
      result = p.yr2(PropList, rhs[0], rhs[1]);
      return true;
    case R_EnumList_empty:
      result = p.yred(EnumList, 0, nullptr);
      return true;
    case R_EnumList_EnumList_ID_LRB_ExprList2_RRB:
      result = p.yr3(EnumList, rhs[0], rhs[1], rhs[3]);
      return true;
    // `Red` and `Red()` build the same node; only a non-empty argument list adds a third value.
    case R_EnumList_EnumList_ID:
    case R_EnumList_EnumList_ID_LRB_RRB:
      result = p.yr2(EnumList, rhs[0], rhs[1]);
      return true;
    case R_MethList_empty:
      result = p.yred(MethList, 0, nullptr);
      p.class_context() = true;
      return true;
    // A separator between methods adds nothing: the value stays the list in rhs[0].
    case R_MethList_MethList_Sep:
      p.class_context() = true;
      return true;
    case R_MethList_MethList_ClosedFunction:
      result = p.yr2(MethList, rhs[0], rhs[1]);
      // note_method_name keeps the first name it sets, so without this reset the next method would
      // leave the previous one's name in place.
      p.class_state.method_name = nullptr;
      p.class_context() = true;
      return true;
    case R_MethList_MethList_FormalOutputs_Empt_FormalInputs_Sep: {
      // A signature without a body: [outputs, name, inputs], the name taken
      // out of the outputs as the function-header actions do.
      Node inputs = p.roll_up(rhs[3]);
      Node outputs = rhs[1];
      Node name = rhs[2];
      // For the signature `foo(a)` the outputs node holds one child, foo: it becomes the name, the
      // count falls from 1 to 0 and the child pointer is nulled. With no children the name stays
      // the empty token from rhs[2].
      if (outputs.has_children()) {
        name = outputs.node.children[outputs.node.count - 1];
        if (--outputs.node.count == 0) outputs.node.children = nullptr;
      }
      result = p.yr2(MethList, rhs[0], p.yr3(ClosedFcnDef, outputs, name, inputs));
      p.class_state.method_name = nullptr;
      p.class_context() = true;
      return true;
    }
    case R_EventList_empty:
      result = p.yred(EventList, 0, nullptr);
      return true;
    case R_EventList_EventList_ID_Sep:
      result = p.yr3(EventList, rhs[0], rhs[1], rhs[2]);
      return true;
    case R_EventList_EventList_ID_LRB_qual_name_RRB_Sep:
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
