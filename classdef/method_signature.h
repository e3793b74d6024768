#pragma once

// The argument tables of one method header, as the class object system
// takes them: output and input names with a type text (or null) each. A
// typed argument (name, `@`, type names: a Filter node) gives its type
// names as its type text and is replaced in the tree by its plain name, so
// that later stages see ordinary names.

#include <cstdint>

#include <kobs/cos_dictionary.h>

#include "frontend/text/stringer.h"
#include "frontend/tree/parse_tree.h"

template <class T>
class MPARSER_T;

namespace classdef {

// Entries of each argument table.
inline constexpr int kMaxMethodArguments = 256;

template <class T>
class MethodSignature {
 public:
  using Node = _M_parse_tree_T<T>;

  // Takes the output part and the input part of a header (outputs:
  // FcnNoOutputs, FcnManyOutputs [.., list, ..] or a node whose first child
  // is the one output; inputs: NoFcnInputs or a node whose second child is
  // the list). An input whose name begins with `%` (the placeholder of `~`)
  // is named "~". More than kMaxMethodArguments inputs or outputs records
  // m_class_method_too_complicated at `name` and takes nothing more:
  // nothing is written past the tables. Returns whether all was taken.
  bool take(MPARSER_T<T>& parser, Node* outputs, Node* inputs, Node* name);

  // Declares the method being processed (the class state's method name)
  // with these tables to the class object system, `name` holding its
  // qualified name; returns its id. A refusal is raised at `name`.
  kobs::COSNameID declare(MPARSER_T<T>& parser, Node* name, bool external);

  std::int32_t nout = 0;
  std::int32_t nin = 0;
  const T* output_names[kMaxMethodArguments];
  const T* output_types[kMaxMethodArguments];
  const T* input_names[kMaxMethodArguments];
  const T* input_types[kMaxMethodArguments];

 private:
  // Fills names and types from `count` elements; false when there are too
  // many.
  bool take_list(Node* elements, std::int32_t count, bool inputs);

  // The type texts of each table, one after another, each ended by a 0
  // unit; the first unit is a 0, so that offset 0 means "untyped".
  Stringer_T<T> output_text;
  Stringer_T<T> input_text;
};

extern template class MethodSignature<char>;
extern template class MethodSignature<char16_t>;

}  // namespace classdef
