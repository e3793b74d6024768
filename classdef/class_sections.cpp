// Class sections and member declarations: the superclasses, then every
// section in source order. Properties, events and enumeration members are
// declared to the class object system, each followed by its block's
// attributes; methods blocks go to class_methods. Nothing declared here
// stays in the parse tree.

#include "classdef/class_tree.h"
#include "classdef/kobs_call.h"
#include "frontend/parser/parser.h"
#include "frontend/text/stringer.h"
#include "frontend/tree/expr_text.h"

// Adds the superclasses of the `<` list in source order (an And chain is
// walked left operand first).
template <class T>
void MPARSER_T<T>::handle_isa(Tree* supers) {
  boost::container::small_vector<Tree*, 8> todo{supers};
  while (!todo.empty()) {
    Tree* node = todo.back();
    todo.pop_back();
    if (node->is_interior()) {
      for (std::int32_t i = node->node.count; i-- > 0;) todo.push_back(&node->node.children[i]);
      continue;
    }
    const classdef::Narrow<T> superclass(*this, node->leaf.text);
    classdef::kobs_call(*this, node, [&](kobs::ParserInterface& cos) {
      cos.addSuperclass(class_name_id, superclass.get());
    });
  }
}

template <class T>
void MPARSER_T<T>::class_sections(Tree* sections, Tree* result) {
  classdef::for_each_entry(*this, sections, ClassSections, [&](Tree& level) {
    Tree* section = &level.node.children[level.node.count - 1];
    if (!section->is_interior() || section->node.count < 2) return;
    // The arrow form has the name after its arrow first.
    const std::int32_t first = section->node.count == 3 ? 1 : 0;
    Tree* attributes = &section->node.children[first];
    Tree* members = &section->node.children[first + 1];
    switch (section->node.kind) {
      case Properties:
        class_properties(attributes, members);
        break;
      case Methods:
        class_methods(attributes, members, result);
        break;
      case Events:
        class_events(attributes, members);
        break;
      case Enumeration:
        classdef::kobs_call(*this, section, [&](kobs::ParserInterface& cos) { cos.beginEnumeration(class_name_id); });
        class_enumeration(attributes, members);
        break;
      default:
        break;
    }
  });
}

// PropList levels: [rest, name] or [rest, name, default value]; a typed
// name is Filter [name, type names].
template <class T>
void MPARSER_T<T>::class_properties(Tree* attributes, Tree* list) {
  classdef::for_each_entry(*this, list, PropList, [&](Tree& entry) {
    Tree* name = &entry.node.children[1];
    const Tree* value = entry.node.count >= 3 ? &entry.node.children[2] : nullptr;
    const Tree* types = nullptr;
    if (name->is_list_of(Filter) && name->node.count >= 2) {
      types = &name->node.children[1];
      name = &name->node.children[0];
    }
    property_av_pairs(get_prop_id(name, types, value), attributes);
  });
}

// EnumList levels: [rest, name] or [rest, name, argument list].
template <class T>
void MPARSER_T<T>::class_enumeration(Tree* attributes, Tree* list) {
  classdef::for_each_entry(*this, list, EnumList, [&](Tree& entry) {
    const Tree* arguments = entry.node.count >= 3 ? &entry.node.children[2] : nullptr;
    enum_av_pairs(get_enum_id(&entry.node.children[1], arguments), attributes);
  });
}

// EventList levels: [rest, name, separator] or, with a qualifier,
// [rest, name, "(", qualifier names, ")"].
template <class T>
void MPARSER_T<T>::class_events(Tree* attributes, Tree* list) {
  classdef::for_each_entry(*this, list, EventList, [&](Tree& entry) {
    const Tree* qualifiers = entry.node.count >= 5 ? &entry.node.children[3] : nullptr;
    event_av_pairs(get_event_id(&entry.node.children[1], qualifiers), attributes);
  });
}

template <class T>
kobs::COSNameID MPARSER_T<T>::get_prop_id(Tree* name, const Tree* types, const Tree* value) {
  Stringer_T<T> type_text;
  Stringer_T<T> default_text;
  // The grammar flattens the type names into one IdSeq, whose rendering is
  // one name as itself and two names joined by a blank, but only the first
  // of three or more. That rendering is what the class object system
  // receives.
  if (types != nullptr) expr_text::id_string(&type_text, types);
  if (value != nullptr) classdef::render_value(&default_text, value);
  const classdef::Narrow<T> text(*this, name->leaf.text);
  const classdef::Narrow<T> type(*this, types ? type_text.text() : nullptr);
  const classdef::Narrow<T> initial(*this, value ? default_text.text() : nullptr);
  return classdef::kobs_call(*this, name, [&](kobs::ParserInterface& cos) {
    return cos.addProperty(class_name_id, text.get(), type.get(), initial.get(), 1, 0, 0);
  });
}

template <class T>
kobs::COSNameID MPARSER_T<T>::get_enum_id(Tree* name, const Tree* arguments) {
  Stringer_T<T> argument_text;
  if (arguments != nullptr) classdef::render_value(&argument_text, arguments);
  const classdef::Narrow<T> text(*this, name->leaf.text);
  const classdef::Narrow<T> argument(*this, arguments ? argument_text.text() : nullptr);
  return classdef::kobs_call(*this, name, [&](kobs::ParserInterface& cos) {
    return cos.addEnumerationMember(class_name_id, text.get(), argument.get());
  });
}

template <class T>
kobs::COSNameID MPARSER_T<T>::get_event_id(Tree* name, const Tree* qualifiers) {
  Stringer_T<T> qualifier_text;
  if (qualifiers != nullptr) expr_text::id_string(&qualifier_text, qualifiers);
  const classdef::Narrow<T> text(*this, name->leaf.text);
  const classdef::Narrow<T> qualifier(*this, qualifiers ? qualifier_text.text() : nullptr);
  return classdef::kobs_call(*this, name, [&](kobs::ParserInterface& cos) {
    return cos.addEvent(class_name_id, text.get(), qualifier.get());
  });
}

#define MFE_CLASS_SECTIONS_FOR(T)                                                          \
  template void MPARSER_T<T>::handle_isa(Tree*);                                           \
  template void MPARSER_T<T>::class_sections(Tree*, Tree*);                                \
  template void MPARSER_T<T>::class_properties(Tree*, Tree*);                              \
  template void MPARSER_T<T>::class_enumeration(Tree*, Tree*);                             \
  template void MPARSER_T<T>::class_events(Tree*, Tree*);                                  \
  template kobs::COSNameID MPARSER_T<T>::get_prop_id(Tree*, const Tree*, const Tree*);     \
  template kobs::COSNameID MPARSER_T<T>::get_enum_id(Tree*, const Tree*);                  \
  template kobs::COSNameID MPARSER_T<T>::get_event_id(Tree*, const Tree*);
MFE_CLASS_SECTIONS_FOR(char)
MFE_CLASS_SECTIONS_FOR(char16_t)
#undef MFE_CLASS_SECTIONS_FOR
