#pragma once

// What mfe answers when the translation asks about names: a name is a
// function when it is a function of the standard library
// (builtin_functions.def), a builtin of the IR library's signature table, a
// builtin the host evaluates for folding, or a function or class of a file
// beside FILE, in the root of FILE's package or in a --path folder, by
// package for a dotted name or through the code's imports
// (path_functions.h), which also give find_class its answers; no variable is
// predefined.

#include <filesystem>
#include <vector>

#include "m2ir/context.h"

namespace mfe_tool {

struct name_host {
  std::vector<std::filesystem::path> folders;
  const _type_io_context* type_io = nullptr;
  const _common_context_M_builtin* builtins = nullptr;
};

// The translation's is-function callback: `data` is the name_host, `data2`
// the translation's context (a name reached through its open imports is a
// function too).
template <class T>
bool host_is_function(void* data, void* data2, const T* name);

// The translation's find-class callback: the full name of a package
// function or class (or a member named through a class) that `name` stands
// for under the imports, or a plain name that is a class of the folders
// (the head of its members), or null. It has no data argument, so it asks the
// host that a host_scope made current on this thread.
template <class T>
const T* host_find_class(unsigned long import_count, const T* const* imports, const T* name, int);

// The translation's is-variable callback: no name is a variable.
template <class T>
bool host_no_variable(void*, const T*);

// Makes `host` the one host_find_class asks on this thread while the scope
// lasts.
class host_scope {
 public:
  explicit host_scope(const name_host& host);
  ~host_scope();
  host_scope(const host_scope&) = delete;
  host_scope& operator=(const host_scope&) = delete;

 private:
  const name_host* enclosing_;
};

}  // namespace mfe_tool
