#pragma once

// The host IR library's global UTF-16 symbol table: interns UTF-16 names so
// that equal names share one pointer for the life of the process, and
// gives each name one interned narrow (UTF-8) form, so that UTF-16
// translation can name IR variables by narrow names. One table per process;
// every operation takes its lock, so any number of threads may use it.

#include <cstddef>
#include <memory>
#include <string>

namespace m_ir {

class uchar_symbol_table {
 public:
  uchar_symbol_table();
  ~uchar_symbol_table();
  uchar_symbol_table(const uchar_symbol_table&) = delete;
  uchar_symbol_table& operator=(const uchar_symbol_table&) = delete;

  // The NUL-terminated interned copy of `name`, inserted on first use.
  const char16_t* insert_symbol(const std::u16string& name);
  const char16_t* insert_symbol(const char16_t* name, std::size_t length);
  // The interned copy of `name`, or null when it was never inserted.
  const char16_t* find_symbol(const char16_t* name, std::size_t length) const;
  const char16_t* find_symbol(const char16_t* name) const;

  // The interned narrow form of `name`, inserting the name on first use.
  const char* insert_narrow(const char16_t* name, std::size_t length);
  // The narrow form of an inserted name, or null when it was never inserted.
  const char* find_narrow(const char16_t* name) const;
  // The interned UTF-16 name whose narrow form is `narrow` (compared by
  // text), or null.
  const char16_t* find_utf16(const char* narrow) const;

  std::size_t size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide table, created on first use.
uchar_symbol_table* get_uchar_global_symbol_table();

}  // namespace m_ir
