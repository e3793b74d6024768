// Attribute lists: each pair goes to the class object system as two texts,
// the attribute name and its value, last pair first. The class object
// system alone judges names and values; its refusal is reported at the
// attribute's name.

#include "classdef/attribute_pairs.h"

#include "classdef/class_tree.h"
#include "classdef/kobs_call.h"
#include "frontend/parser/parser.h"

namespace {

template <class T>
using Node = _M_parse_tree_T<T>;

// Null for a name node that has children; otherwise the leaf's own text pointer, not a copy.
template <class T>
const T* name_text(const Node<T>& node) {
  return node.is_leaf() ? node.leaf.text : nullptr;
}

// Tells the two shapes of two children apart: `~A` begins with this leaf, `A = 1` with a name.
template <class T>
bool is_not(const Node<T>& node) {
  return node.is_leaf() && node.leaf.code == M_NOT;
}

// Hands every pair of `list` to set(interface, name, value), inside the
// class object system's bracket, with failures reported at the pair.
template <class T, class Set>
void walk_pairs(MPARSER_T<T>& parser, Node<T>* list, Set&& set) {
  if (list == nullptr) return;
  Stringer_T<T> text;
  AttrValuePairHandler_T<T> pairs(&parser, &text);
  // The increment reads the rest that doAction left behind, so the walk goes one level deeper each
  // time and ends after the innermost pair, whose rest is null. A name given twice is passed on
  // twice, the later one first.
  for (Node<T>* level = list; level != nullptr; level = pairs.rest) {
    if (pairs.doAction(level)) return;
    // The interface takes char text whatever T is. Both objects are made anew for each pair and
    // must outlive the call below.
    const classdef::Narrow<T> name(parser, pairs.name);
    const classdef::Narrow<T> value(parser, pairs.value);
    classdef::kobs_call(parser, pairs.current,
                        [&](kobs::ParserInterface& cos) { set(cos, name.get(), value.get()); });
  }
}

using MemberAttributeSetter = void (kobs::ParserInterface::*)(const kobs::COSNameID&, const kobs::COSNameID&,
                                                              const char*, const char*);

template <class T>
void member_pairs(MPARSER_T<T>& parser, MemberAttributeSetter setter, const kobs::COSNameID& member,
                  Node<T>* list) {
  // The setter is the one thing that differs between properties, methods, events and enumeration
  // members.
  walk_pairs(parser, list, [&](kobs::ParserInterface& cos, const char* name, const char* value) {
    (cos.*setter)(parser.class_id(), member, name, value);
  });
}

}  // namespace

template <class T>
bool AttrValuePairHandler_T<T>::doAction(Node* list) {
  // Cleared before any return, so an empty list cannot show the previous pair or its rest.
  // Clearing the text ends the life of the previous rendered value.
  name = nullptr;
  value = nullptr;
  rest = nullptr;
  current = nullptr;
  text->clear();
  if (!list->has_children()) return true;
  Node* c = list->node.children;
  current = &c[0];
  const Node* value_node = nullptr;
  // For `A, ~B, C = 3` the outer node has 5 children and gives C with the text of 3; its rest has
  // 4 and gives B as false; the last has 1 and gives A as true.
  switch (list->node.count) {
    case 1:
      name = name_text(c[0]);
      value = string_literals::_TRUE<T>::value;
      break;
    case 2:
      if (is_not(c[0])) {
        name = name_text(c[1]);
        value = string_literals::_FALSE<T>::value;
      } else {
        name = name_text(c[0]);
        value_node = &c[1];
      }
      break;
    case 3:
      rest = &c[0];
      current = &c[2];
      name = name_text(c[2]);
      value = string_literals::_TRUE<T>::value;
      break;
    case 4:
      rest = &c[0];
      // Here the pair is reported at the name, not at the `~` in c[2].
      current = &c[3];
      name = name_text(c[3]);
      value = string_literals::_FALSE<T>::value;
      break;
    case 5:
      rest = &c[0];
      current = &c[2];
      name = name_text(c[2]);
      value_node = &c[4];
      break;
    default:
      // The grammar builds no other shape.
      current = nullptr;
      // Ends the walk just as an empty list does.
      return true;
  }
  if (value_node != nullptr) {
    // The pointer is taken only after rendering, when the text is complete. The constant values
    // skip this step.
    classdef::render_value(text, value_node);
    value = text->text();
  }
  return false;
}

template <class T>
void MPARSER_T<T>::class_av_pairs(Tree* list) {
  // Needs class_name_id, which make_class sets from beginClass before it calls this.
  walk_pairs(*this, list, [&](kobs::ParserInterface& cos, const char* name, const char* value) {
    cos.setClassAttribute(class_name_id, name, value);
  });
}

template <class T>
void MPARSER_T<T>::property_av_pairs(kobs::COSNameID property, Tree* list) {
  member_pairs(*this, &kobs::ParserInterface::setPropertyAttribute, property, list);
}

template <class T>
void MPARSER_T<T>::method_av_pairs(kobs::COSNameID method, Tree* list) {
  member_pairs(*this, &kobs::ParserInterface::setMethodAttribute, method, list);
}

template <class T>
void MPARSER_T<T>::event_av_pairs(kobs::COSNameID event, Tree* list) {
  member_pairs(*this, &kobs::ParserInterface::setEventAttribute, event, list);
}

template <class T>
void MPARSER_T<T>::enum_av_pairs(kobs::COSNameID member, Tree* list) {
  member_pairs(*this, &kobs::ParserInterface::setEnumerationAttribute, member, list);
}

template class AttrValuePairHandler_T<char>;
template class AttrValuePairHandler_T<char16_t>;

// The members are instantiated one by one because other members of the parser are defined in other
// files. A new member defined here needs its own line.
#define MFE_ATTRIBUTE_PAIRS_FOR(T)                                               \
  template void MPARSER_T<T>::class_av_pairs(Tree*);                             \
  template void MPARSER_T<T>::property_av_pairs(kobs::COSNameID, Tree*);         \
  template void MPARSER_T<T>::method_av_pairs(kobs::COSNameID, Tree*);           \
  template void MPARSER_T<T>::event_av_pairs(kobs::COSNameID, Tree*);            \
  template void MPARSER_T<T>::enum_av_pairs(kobs::COSNameID, Tree*);
MFE_ATTRIBUTE_PAIRS_FOR(char)
MFE_ATTRIBUTE_PAIRS_FOR(char16_t)
#undef MFE_ATTRIBUTE_PAIRS_FOR
