// The parser's class definition members: what the class-syntax actions of
// the front end hand to class definition processing.
#include "classdef/make_class.h"
#include "classdef/superclass_call.h"
#include "frontend/parser/parser.h"

// Each member passes the parser itself, as `*this`, to a free function template in m_actions,
// which reads and writes the parser's class state.
template <class T>
void MPARSER_T<T>::make_class(Tree* result, const Tree& head, const Tree& sections) {
  // The qualifier is needed: a bare make_class would find this member, which takes three
  // arguments.
  m_actions::make_class(*this, result, head, sections);
}

template <class T>
void MPARSER_T<T>::stash_supers(const Tree* supers) {
  m_actions::stash_supers(*this, supers);
}

template <class T>
_M_parse_tree_T<T> MPARSER_T<T>::call_parent(Tree* name, Tree* superclass, const Tree* arguments) {
  return m_actions::call_parent(*this, name, superclass, arguments);
}

// The member bodies are visible only in this source file, so other files link against these
// explicit instantiations; a new member needs its line here.
#define MFE_CLASS_MEMBERS_FOR(T)                                                                   \
  template void MPARSER_T<T>::make_class(Tree*, const Tree&, const Tree&);                         \
  template void MPARSER_T<T>::stash_supers(const Tree*);                                           \
  template _M_parse_tree_T<T> MPARSER_T<T>::call_parent(Tree*, Tree*, const Tree*);
MFE_CLASS_MEMBERS_FOR(char)
MFE_CLASS_MEMBERS_FOR(char16_t)
#undef MFE_CLASS_MEMBERS_FOR
