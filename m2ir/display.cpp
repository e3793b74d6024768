#include "m2ir/display.h"

#include <stdexcept>

// Until the expression handlers land, no handler asks for the display: a
// caller that does gets an error rather than a term without its display.
template <class T>
term_node* display_result(_M_to_IR_T<T>*, term_node*, bool) {
  throw std::logic_error("the display of expression statements is not built yet");
}

template term_node* display_result<char>(_M_to_IR_T<char>*, term_node*, bool);
template term_node* display_result<char16_t>(_M_to_IR_T<char16_t>*, term_node*, bool);
