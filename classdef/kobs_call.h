#pragma once

// How class definition processing calls the class object system: every call
// runs inside its own allocation-list context of the host array library,
// closed again on every way out, and a user exception of the class object
// system becomes m_bad_kobs at a node of the class file (kobs_err, which
// records it as the pending error and raises it). Other exceptions pass
// unchanged.

#include <array/mx_alloc_list.h>
#include <fl/except.h>
#include <kobs/parser_interface.h>

#include "frontend/parser/parser.h"
#include "frontend/text/text_utils.h"

namespace classdef {

// Runs `call(interface)` in its bracket and returns what it returns. A
// failure is raised at `node` (the parser's current token when null).
template <class T, class Call>
decltype(auto) kobs_call(MPARSER_T<T>& parser, _M_parse_tree_T<T>* node, Call&& call) {
  struct Bracket {
    mxAllocListToken token = mxEnterNewAllocListContext();
    ~Bracket() { mxRestorePreviousAllocListContext(token); }
  } bracket;
  try {
    return call(*parser.class_interface());
  } catch (const fl::except::IUserException& e) {
    parser.kobs_err(e.GetID().c_str(), e.GetUnicodeMessageTxt(), node);
  }
}

// A text as the class object system takes it: narrow and NUL-terminated
// (the parser's own converter for UTF-16); null stays null.
template <class T>
class Narrow {
 public:
  Narrow(MPARSER_T<T>& parser, const T* text) : text_(text, parser.lexer.text_cvt) {}
  const char* get() const { return text_.get(); }

 private:
  m_parser::to_cstring<T> text_;
};

// An array of n texts, converted the same way; null stays null, and an
// array of no texts stays an array in both widths.
template <class T>
class NarrowArray {
 public:
  NarrowArray(MPARSER_T<T>& parser, const T** texts, int n)
      : given_(texts != nullptr), texts_(texts, static_cast<unsigned long>(n < 0 ? 0 : n), parser.lexer.text_cvt) {}
  const char* const* get() {
    static const char* const kNoTexts[1] = {nullptr};
    const char* const* converted = texts_.data();
    return converted != nullptr || !given_ ? converted : kNoTexts;
  }

 private:
  bool given_;
  m_parser::c_str_array<T> texts_;
};

}  // namespace classdef
