#pragma once

// The compact source text of an anonymous function, rebuilt from its parse
// tree (@(x)x+y, @()[1,2;3,4]), and the generated names made from it. The
// text ends the names of the two functions an anonymous function becomes,
// numbers the nested anonymous functions of a statement typed at the prompt
// (by its hash), and is what the evaluated form evaluates.

#include <string>

#include "m2ir/context.h"
#include "m2ir/protected_terms.h"

// The text of one anonymous function, built at most once.
template <class T>
struct mir_anonymous_text {
  using text_type = std::basic_string<T, std::char_traits<T>, mir_memory_allocator<T>>;

  mir_anonymous_text(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node)
      : context(context), node(node), text(mir_memory_allocator<T>(context->memory_context)) {}

  // The text, built on first use.
  const text_type& get();

  _M_to_IR_T<T>* context;
  const _M_parse_tree_T<T>* node;
  text_type text;
};

// Appends the text of `node` to `text`: tokens as their IR texts (names,
// numbers and strings as written, a "%U" name as "~"), list elements
// separated by "," (rows of an array by ";"), an empty input list as "()".
template <class T>
void append_name_part(typename mir_anonymous_text<T>::text_type& text, const _M_parse_tree_T<T>* node);

// The interned generated name: `prefix`, "%", `number` in decimal; at the
// prompt (no file name) and with `captured` given, the captured variables'
// names in parentheses; then the anonymous function's text.
template <class T>
const T* build_anonymous_function_name(_M_to_IR_T<T>* context, const T* prefix, unsigned number,
                                       mir_anonymous_text<T>& text, const _variable_list* captured);
