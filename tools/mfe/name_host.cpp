/*
 * Answers the translation's callbacks about names by asking the builtin tables first and then the
 * files in the host's folders. Names arrive as char or char16_t and are narrowed before any
 * lookup. The is-function callback receives its name_host through a data pointer, whereas the
 * find-class callback has none and reads a thread-local pointer, so a host_scope must be alive on
 * the same thread for it to find anything.
 */
#include "tools/mfe/name_host.h"

#include <cstdint>
#include <string>

#include <array/mx_builtins.h>
#include <ir/ir_term.h>

#include "frontend/text/text_utils.h"
#include "tools/mfe/builtin_functions.h"
#include "tools/mfe/path_functions.h"

namespace mfe_tool {

namespace {

// Not owned: the name_host given to a host_scope must outlive that scope.
thread_local const name_host* current_host = nullptr;

// The import names open in the translation now, innermost last.
template <class T>
std::vector<std::string> open_imports(const _M_to_IR_T<T>* context) {
  std::vector<std::string> imports;
  for (std::uint64_t i = 0; i < context->import_names_count; ++i) {
    imports.emplace_back(m_parser::to_cstring<T>(context->import_names[i]).get());
  }
  return imports;
}

}  // namespace

// The previous host is kept and put back by the destructor, so scopes may nest as long as they end
// in reverse order.
host_scope::host_scope(const name_host& host) : enclosing_(current_host) { current_host = &host; }
host_scope::~host_scope() { current_host = enclosing_; }

template <class T>
bool host_is_function(void* data, void* data2, const T* name) {
  const auto* host = static_cast<const name_host*>(data);
  const auto* context = static_cast<const _M_to_IR_T<T>*>(data2);
  const std::string narrow = m_parser::to_cstring<T>(name).get();
  if (is_builtin_function(narrow)) return true;
  const _constant* c = mps_name_to_constant(host->type_io, narrow.c_str());
  // A name without a constant stops at the null test, before the signature table is asked.
  if (c != nullptr && mps_builtin_signature_of(host->builtins, c) != nullptr) return true;
  // The builtins the host evaluates for folding are functions of the host.
  if (mfehost::array::is_evaluated_builtin(narrow.c_str())) return true;
  if (is_path_function(host->folders, narrow)) return true;
  // is_path_function has already tried the name as written; this adds names reached through an
  // import, such as fn standing for pkg.fn under pkg.*.
  return context->import_names_count != 0 &&
         !resolve_imported_name(host->folders, open_imports(context), narrow).empty();
}

template <class T>
const T* host_find_class(unsigned long import_count, const T* const* imports, const T* name, int) {
  if (current_host == nullptr) return nullptr;
  // Owns the characters of the returned pointer, since full dies on return. The next successful
  // call on this thread with the same T overwrites them.
  static thread_local std::basic_string<T> found;
  std::vector<std::string> names;
  for (unsigned long i = 0; i < import_count; ++i) names.emplace_back(m_parser::to_cstring<T>(imports[i]).get());
  const std::string narrow = m_parser::to_cstring<T>(name).get();
  std::string full = resolve_imported_name(current_host->folders, names, narrow);
  // A plain name is a class of its own: the head of its members (Cls.LIMITS{2}).
  if (full.empty() && narrow.find('.') == std::string::npos && is_path_class(current_host->folders, narrow)) {
    full = narrow;
  }
  if (full.empty()) return nullptr;
  found.assign(full.begin(), full.end());
  return found.c_str();
}

template <class T>
bool host_no_variable(void*, const T*) {
  return false;
}

// The template bodies are in this source file, so other files can link only to the character types
// instantiated here.
template bool host_is_function<char>(void*, void*, const char*);
template bool host_is_function<char16_t>(void*, void*, const char16_t*);
template const char* host_find_class<char>(unsigned long, const char* const*, const char*, int);
template const char16_t* host_find_class<char16_t>(unsigned long, const char16_t* const*, const char16_t*, int);
template bool host_no_variable<char>(void*, const char*);
template bool host_no_variable<char16_t>(void*, const char16_t*);

}  // namespace mfe_tool
