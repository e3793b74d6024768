// The class definition driver: the superclass list of the class head, the
// check of the file's path against the class name, and make_class, which
// registers the class with the class object system, walks its attributes
// and sections, completes its constructor and hands the class over as one
// flat Stmts list of functions.

#include <string_view>

#include <fl/i18n.h>
#include <utility/ut_print.h>

#include "classdef/class_tree.h"
#include "classdef/kobs_call.h"
#include "frontend/parser/parser.h"
#include "frontend/tree/pt_dump.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
bool is_separator(T c) {
  return c == T('/') || c == T('\\');
}

template <class T>
constexpr T kSeparators[] = {T('/'), T('\\'), T(0)};

// The message of a class object system failure that is re-raised: the
// system's own text, also when the failure already went through the
// parser's m_bad_kobs (whose message would add a location of its own).
template <class T>
std::u16string system_message(const MPARSER_T<T>& parser, const fl::except::IUserException& e) {
  const auto* own = dynamic_cast<const fl::except::IMsgIDException*>(&e);
  if (own && parser.is_pending_error(*own) && parser.template error_is<lt::m_bad_kobs>()) {
    const auto& arguments = own->GetBaseMsgIDObj().arguments();
    if (arguments.size() >= 2) {
      if (const auto* text = boost::get<std::string>(&arguments[1])) return fl::i18n::to_ustring(*text);
    }
  }
  return e.GetUnicodeMessageTxt();
}

template <class T>
void dump(const char* heading, const _M_parse_tree_T<T>& tree) {
  if (!pt_dump_switch) return;
  utPrintf("%s", heading);
  ptDump(&tree, 0, 1);
}

}  // namespace

// Copies of the names of the `<` list (a name leaf, or the left-nested And
// chain of A & B & C), from the right: C, B, A. A null list leaves none.
template <class T>
void MPARSER_T<T>::stash_supers(const Tree* supers) {
  class_state.supers = nullptr;
  class_state.nsupers = 0;
  if (supers == nullptr) return;
  std::int32_t n = 1;
  for (const Tree* s = supers; s->has_children(); s = &s->node.children[0]) ++n;
  Tree* names = this->node_allocator.alloc(n);
  std::int32_t k = 0;
  const Tree* s = supers;
  for (; s->has_children(); s = &s->node.children[0]) names[k++] = s->node.children[s->node.count - 1];
  names[k++] = *s;
  class_state.supers = names;
  class_state.nsupers = k;
}

// The file's path must fit the class name: Foo is defined in .../Foo.m (or
// Foo.<anything>) or in .../@Foo/Foo.m, and not in a private folder unless
// a plain folder lies between. Records m_class_atdir, m_class_filename or
// m_kobs_private; a text parsed without a file name cannot be checked and
// records m_class_filename.
template <class T>
void MPARSER_T<T>::validate_class_file() {
  using View = std::basic_string_view<T>;
  this->clear_error_code();
  const View name = class_name ? View(class_name) : View();
  if (this->lexer.file_name == nullptr) {
    this->template record_error<lt::m_class_filename>(nullptr);
    return;
  }
  const View path(this->lexer.file_name);
  // Whether `file` is the class name followed by a dot.
  const auto names_the_class = [&](View file) {
    return file.size() > name.size() && file.substr(0, name.size()) == name && file[name.size()] == T('.');
  };
  const std::size_t at = path.rfind(T('@'));
  if (at != View::npos) {
    if (path.find(T('@')) != at || at == 0 || !is_separator(path[at - 1])) {
      this->template record_error<lt::m_class_atdir>(nullptr);
      return;
    }
    const std::size_t end = path.find(path[at - 1], at + 1);
    const View folder = end == View::npos ? View() : path.substr(at + 1, end - at - 1);
    if (end == View::npos || folder != name || !names_the_class(path.substr(end + 1))) {
      this->template record_error<lt::m_class_filename>(nullptr);
      return;
    }
  } else {
    const std::size_t last = path.find_last_of(kSeparators<T>);
    if (last == View::npos || !names_the_class(path.substr(last + 1))) {
      this->template record_error<lt::m_class_filename>(nullptr);
      return;
    }
  }
  // A private folder rejects the class unless a plain folder (neither a
  // package nor a class folder) follows it before the file.
  constexpr std::size_t kPrivateLength = 7;
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!is_separator(path[i])) continue;
    if (i - start == kPrivateLength &&
        m_parser::utStrncmpi(path.data() + start, string_literals::_PRIVATE<T>::value, kPrivateLength) == 0) {
      this->template record_error<lt::m_kobs_private>(nullptr);
    }
    if (this->template error_is<lt::m_kobs_private>() && i + 1 < path.size() && path[i + 1] != T('+') &&
        path[i + 1] != T('@') && path.find_first_of(kSeparators<T>, i + 1) != View::npos) {
      this->clear_error_code();
    }
    start = i + 1;
  }
}

template <class T>
_M_parse_tree_T<T> MPARSER_T<T>::make_class(Tree head, Tree sections) {
  using classdef::kobs_call;
  ClassDefState_T<T>& state = class_state;
  state.raw_head = head;
  state.raw_sections = sections;
  // The grammar gives a head of three or five children, the attribute list
  // and the class expression last.
  Tree* attributes = &head.node.children[head.node.count - 2];
  Tree* expression = &head.node.children[head.node.count - 1];
  const bool has_supers = expression->is_list_of(Lt);
  Tree* name = has_supers ? &expression->node.children[0] : expression;

  validate_class_file();
  if (this->in_error_mode()) this->error_pos = get_error_position(name);
  state.class_name_position = name->is_leaf() ? name->leaf.position : classdef::first_position(*name);
  state.method_name = nullptr;
  state.ctor_output = nullptr;
  state.ctor_position = 0;
  state.ctor_node = nullptr;
  Tree result = this->yred(Stmts, 0, nullptr);

  {
    const classdef::Narrow<T> path(*this, this->lexer.file_name);
    class_name_id = kobs_call(*this, name, [&](kobs::ParserInterface& cos) { return cos.beginClass(path.get(), 0); });
  }
  if (has_supers) {
    try {
      handle_isa(&expression->node.children[1]);
    } catch (const fl::except::IUserException& e) {
      kobs_err(e.GetID().c_str(), system_message(*this, e), name);
    }
  }
  if (!this->in_error_mode()) {
    if (attributes->has_children()) class_av_pairs(attributes);
    if (!this->in_error_mode()) class_sections(&sections, &result);
  }
  dump("******* after class sections\n", result);
  if (!this->in_error_mode()) clean_up_class_tree(&result);
  dump("******* after clean up\n", result);
  result = this->roll_up(result);
  dump("******* after roll\n", result);
  const bool success = !this->in_error_mode();
  kobs_call(*this, name, [&](kobs::ParserInterface& cos) { cos.endClass(class_name_id, success); });
  dump("******* the class as handed over\n", result);
  return result;
}

#define MFE_CLASS_DRIVER_FOR(T)                                      \
  template void MPARSER_T<T>::stash_supers(const Tree*);             \
  template void MPARSER_T<T>::validate_class_file();                 \
  template _M_parse_tree_T<T> MPARSER_T<T>::make_class(Tree, Tree);
MFE_CLASS_DRIVER_FOR(char)
MFE_CLASS_DRIVER_FOR(char16_t)
#undef MFE_CLASS_DRIVER_FOR
