#pragma once

// The superclass constructor pass of a written constructor of a class with
// superclasses (see classdef/superclass_constructors.cpp).

#include "frontend/tree/parse_tree.h"

template <class T>
class MPARSER_T;

namespace classdef {

// `body` is the constructor's body as one flat Stmts list whose first
// element is the instance statement. Checks where the user's superclass
// constructor calls stand (raising m_super_ctor_not_top, m_super_ctor_bad,
// m_super_ctor_dup or m_super_ctor_late at once), lets all but the last of
// them work on "%O" and the last deliver the output, adds the implicit
// calls of the superclasses not called, and flattens the body again.
template <class T>
void superclass_pass(MPARSER_T<T>& parser, _M_parse_tree_T<T>* body);

}  // namespace classdef
