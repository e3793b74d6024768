/*
 * Keeps each UTF-16 name once, as the key of a hash map whose value is its UTF-8 text, with a
 * second map leading from that text back to the key. Inserting operations go through Impl::insert,
 * which fills both maps or neither; the finders add nothing. Completed entries are never removed,
 * so returned pointers stay valid after the lock is dropped, for as long as the table lives.
 */
#include <ir/uchar_symbol_table.h>

#include <mutex>
#include <string_view>
#include <unordered_map>

#include <ir/ir_text.h>

namespace m_ir {

namespace {

// Counts UTF-16 units up to the terminating NUL, so a surrogate pair counts as 2.
std::size_t length_of(const char16_t* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

}  // namespace

struct uchar_symbol_table::Impl {
  // Mutable so that the const lookups can take it.
  mutable std::mutex lock;
  // Nodes of an unordered_map never move, so the keys' characters and the
  // narrow forms stay put; the reverse map views into them.
  std::unordered_map<std::u16string, std::string> names;
  std::unordered_map<std::string_view, const char16_t*> by_narrow;

  // Inserts under the lock; the entry of `name`.
  std::pair<const std::u16string, std::string>& insert(std::u16string_view name) {
    auto [it, added] = names.try_emplace(std::u16string(name));
    if (added) {
      try {
        it->second = mps_detail::utf8_of(name.data(), name.size());
        // This must follow the assignment above, because the key is a view of the stored narrow
        // string and assigning to that string later could move its characters. If the text is
        // already present, emplace keeps the earlier entry.
        by_narrow.emplace(it->second, it->first.c_str());
      } catch (...) {
        // Without this, a name whose conversion failed would stay with an empty narrow form, and
        // later inserts would find it and return that.
        names.erase(it);
        throw;
      }
    }
    return *it;
  }
};

uchar_symbol_table::uchar_symbol_table() : impl_(std::make_unique<Impl>()) {}
uchar_symbol_table::~uchar_symbol_table() = default;

const char16_t* uchar_symbol_table::insert_symbol(const std::u16string& name) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->insert(name).first.c_str();
}

const char16_t* uchar_symbol_table::insert_symbol(const char16_t* name, std::size_t length) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->insert(std::u16string_view(name, length)).first.c_str();
}

const char16_t* uchar_symbol_table::find_symbol(const char16_t* name, std::size_t length) const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  auto it = impl_->names.find(std::u16string(name, length));
  return it != impl_->names.end() ? it->first.c_str() : nullptr;
}

const char16_t* uchar_symbol_table::find_symbol(const char16_t* name) const {
  // Takes no lock itself: the overload called here does, and locking a std::mutex twice on one
  // thread is undefined.
  return find_symbol(name, length_of(name));
}

const char* uchar_symbol_table::insert_narrow(const char16_t* name, std::size_t length) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->insert(std::u16string_view(name, length)).second.c_str();
}

const char* uchar_symbol_table::find_narrow(const char16_t* name) const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  auto it = impl_->names.find(std::u16string(name, length_of(name)));
  return it != impl_->names.end() ? it->second.c_str() : nullptr;
}

const char16_t* uchar_symbol_table::find_utf16(const char* narrow) const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  auto it = impl_->by_narrow.find(std::string_view(narrow));
  return it != impl_->by_narrow.end() ? it->second : nullptr;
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
