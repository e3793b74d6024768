#pragma once

// Attribute lists of a class head and of its blocks, taken apart one
// attribute/value pair at a time. The list is left-recursive: each AvPairs
// node holds the last pair of the list and, as its first child, the rest:
//   0 children  []                                 nothing
//   1           [name]                             name = "true"
//   2           [~, name] or [name, value]         "false", or the value's text
//   3           [rest, ",", name]                  "true"
//   4           [rest, ",", ~, name]               "false"
//   5           [rest, ",", name, "=", value]      the value's text
// so the pairs come out from the last written to the first.

#include "frontend/text/stringer.h"
#include "frontend/tree/parse_tree.h"

template <class T>
class MPARSER_T;

template <class T>
class AttrValuePairHandler_T {
 public:
  using Node = _M_parse_tree_T<T>;

  // Renders values into `text`, which the caller owns and keeps for as long
  // as the pair taken last is read.
  AttrValuePairHandler_T(MPARSER_T<T>* parser, Stringer_T<T>* text) : parser(parser), text(text) {}

  // Takes the last pair of `list` into name and value (its value text lives
  // in the text builder until the next pair is taken) and the rest of the
  // list into rest; true, with nothing taken, for an empty list.
  bool doAction(Node* list);

  MPARSER_T<T>* parser;
  Stringer_T<T>* text;
  // The first node of the pair just taken: its name, or the `~` of a
  // negated one-pair list. Errors about the pair are reported there.
  Node* current = nullptr;
  // The rest of the list, or null.
  Node* rest = nullptr;
  const T* name = nullptr;
  const T* value = nullptr;
};

extern template class AttrValuePairHandler_T<char>;
extern template class AttrValuePairHandler_T<char16_t>;
