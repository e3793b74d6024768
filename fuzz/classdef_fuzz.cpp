// Fuzz target for class definition processing: any text, parsed as a class
// file under the name its `classdef` line gives (so that the class is
// processed past its path check). A parse gives a tree, or no tree with one
// pending error (possibly raised at once, as the class object system's
// errors and the superclass pass's are); every allocation-list context is
// closed again and no name id is left but the parsers' class ids.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <array/mx_alloc_list.h>
#include <kobs/call_log.h>
#include <kobs/cos_dictionary.h>
#include <utility/ut_print.h>

#include "frontend/parser/parser.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "classdef_fuzz: %s\n", what);
  std::abort();
}

// "/fuzz/<name>.m" for the first `classdef [(...)] name` of the text.
std::string path_for(const std::string& text) {
  std::size_t at = text.find("classdef");
  if (at == std::string::npos) return "/fuzz/f.m";
  at += 8;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at < text.size() && text[at] == '(') {
    const std::size_t close = text.find(')', at);
    at = close == std::string::npos ? text.size() : close + 1;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  std::size_t end = at;
  while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                               text[end] == '.')) {
    ++end;
  }
  return "/fuzz/" + text.substr(at, end - at) + ".m";
}

// One parser per width for the whole run.
template <class T>
MPARSER_T<T>* parser_of() {
  static MPARSER_T<T>* parser = new MPARSER_T<T>(utGetMemoryContext(), utGetWarningContext());
  return parser;
}

// The name ids the two parsers hold as their class ids.
long class_ids_held() {
  const kobs::COSDictionaryItem* narrow = parser_of<char>()->class_id().item();
  const kobs::COSDictionaryItem* wide = parser_of<char16_t>()->class_id().item();
  return (narrow != nullptr) + (wide != nullptr && wide != narrow);
}

template <class T>
void parse_one(const std::basic_string<T>& text, const std::string& path) {
  MPARSER_T<T>* parser = parser_of<T>();
  using U = typename PARSER_T<T>::uchar_t;
  const std::basic_string<T> name(path.begin(), path.end());
  bool raised = false;
  try {
    parser->set_buffer(reinterpret_cast<const U*>(text.c_str()), text.size(), name.c_str(), 0);
    _M_parse_tree_T<T>* tree = parser->parse(0);
    if (tree) {
      if (parser->in_error_mode()) fail("a tree with a pending error");
    } else if (!parser->in_error_mode()) {
      fail("no tree and no pending error");
    }
  } catch (const fl::except::IUserException&) {
    raised = true;
  }
  if (mfehost::array::alloc_list_depth() != 0) fail("an allocation-list context left open");
  if (parser->in_error_mode() && parser->full_error_position() > text.size() && !raised) {
    fail("error position past the text");
  }
  kobs::fake::reset();
  if (kobs::COSDictionary::live_items() != class_ids_held()) fail("name ids left beside the class ids");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool wide = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string path = path_for(text);
  if (wide) {
    parse_one<char16_t>(std::u16string(text.begin(), text.end()), path);
  } else {
    parse_one<char>(text, path);
  }
  return 0;
}
