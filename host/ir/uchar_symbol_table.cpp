#include <ir/uchar_symbol_table.h>

#include <mutex>
#include <string_view>
#include <unordered_set>

namespace m_ir {

struct uchar_symbol_table::Impl {
  mutable std::mutex lock;
  // Nodes of an unordered_set never move, so the strings' characters stay put.
  std::unordered_set<std::u16string> names;
};

uchar_symbol_table::uchar_symbol_table() : impl_(std::make_unique<Impl>()) {}
uchar_symbol_table::~uchar_symbol_table() = default;

const char16_t* uchar_symbol_table::insert_symbol(const std::u16string& name) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->names.insert(name).first->c_str();
}

const char16_t* uchar_symbol_table::insert_symbol(const char16_t* name, std::size_t length) {
  return insert_symbol(std::u16string(name, length));
}

std::size_t uchar_symbol_table::size() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->names.size();
}

uchar_symbol_table* get_uchar_global_symbol_table() {
  // Never destroyed: interned names must outlive every static user.
  static uchar_symbol_table* table = new uchar_symbol_table();
  return table;
}

}  // namespace m_ir
