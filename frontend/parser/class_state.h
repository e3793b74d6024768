#pragma once

// The class definition state of a parser: what the class-syntax actions and
// class definition processing keep while a class definition file is read,
// beside the parser's class name, class id and class-context flag. The
// parser holds one as its public field `class_state`.

#include <cstdint>

#include "frontend/tree/parse_tree.h"

template <class T>
struct ClassDefState_T {
  // Where the class name stands in the source (the name itself is the
  // parser's class name text).
  std::uint64_t class_name_position = 0;
  // Copies of the superclass name leaves, in reverse source order; the array
  // comes from the parser's node allocator.
  _M_parse_tree_T<T>* supers = nullptr;
  std::int32_t nsupers = 0;
  // While the file is read: the name of the method whose definition is being
  // read, set by the function-definition actions inside a class definition
  // (the method's own name, not that of a function nested in it) and cleared
  // when the methods list takes the method. While the class is processed:
  // the method being declared. Null otherwise.
  const T* method_name = nullptr;
  // The numbers of outputs and inputs of the method being declared.
  std::int32_t method_nout = 0;
  std::int32_t method_nin = 0;
  // The constructor's function definition (a ClosedFcnDef of seven
  // children), where it starts and its first output name, once processing
  // has found it; null, 0 and null before.
  _M_parse_tree_T<T>* ctor_node = nullptr;
  std::uint64_t ctor_position = 0;
  const T* ctor_output = nullptr;
  // The raw class head (3 or 5 children) and the nested ClassSections of the
  // last class definition handed to make_class, as the grammar built them.
  // Processing rewrites parts of them in place (typed arguments become plain
  // names, method definitions move into the class's result), so they show
  // the grammar's shapes only for what processing leaves alone.
  _M_parse_tree_T<T> raw_head{};
  _M_parse_tree_T<T> raw_sections{};

  // Forgets everything about the class (the superclass array stays in the
  // allocator, which releases it with the parse).
  void clear() { *this = ClassDefState_T{}; }
};
