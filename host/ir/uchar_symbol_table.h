#pragma once

// Stand-in for the host IR library's global UTF-16 symbol table: interns
// UTF-16 names so that equal names share one pointer for the life of the
// process. One table per process; every operation takes its lock.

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
  std::size_t size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide table, created on first use.
uchar_symbol_table* get_uchar_global_symbol_table();

}  // namespace m_ir
