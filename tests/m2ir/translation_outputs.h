#pragma once

// Everything a translation of a whole input hands back (the term, whether
// it was a script, the result variable, function positions, pragma tokens,
// called functions and the parse tree), released together by the destructor
// as a caller of the translation releases it.

#include <string>
#include <vector>

#include <ir/ir_term.h>

#include "frontend/text/text_utils.h"
#include "m2ir/driver.h"
#include "tests/m2ir/translation_world.h"

namespace m2irtest {

template <class T>
struct translation_outputs {
  translation_world<T>& world;
  term_node* term = nullptr;
  bool is_script = false;
  variable_node* result_variable = nullptr;
  unsigned long position_count = 0;
  unsigned long* positions = nullptr;
  unsigned long pragma_count = 0;
  M_token_T<T>* pragmas = nullptr;
  unsigned long called_count = 0;
  _constant** called = nullptr;
  _M_parse_tree_T<T>* tree = nullptr;

  explicit translation_outputs(translation_world<T>& w) : world(w) {}
  translation_outputs(const translation_outputs&) = delete;
  translation_outputs& operator=(const translation_outputs&) = delete;
  ~translation_outputs() { mir_release_translation(world.context, term, positions, pragmas, called_count, called); }

  // The names of the called functions, in the order they were recorded.
  std::vector<std::string> called_names() const {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < called_count; ++i) {
      out.push_back(mps_constant_to_name(world.context->type_io_context, called[i]));
    }
    return out;
  }
  // The texts of the pragma tokens, as 8-bit text.
  std::vector<std::string> pragma_texts() const {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < pragma_count; ++i) {
      out.push_back(m_parser::to_cstring<T>(std::basic_string<T>(pragmas[i].text, pragmas[i].length).c_str()).get());
    }
    return out;
  }
};

}  // namespace m2irtest
