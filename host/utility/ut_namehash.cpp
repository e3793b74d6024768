#include <utility/ut_namehash.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

// Hashes and compares names by their characters, so that a lookup needs no
// std::string of the name it looks for.
struct name_hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

}  // namespace

struct _namehash_context {
  std::mutex mutex;
  // Node-based: an element's characters never move once inserted.
  std::unordered_set<std::string, name_hash, std::equal_to<>> names;
};

_namehash_context* ut_new_namehash_context() { return new _namehash_context; }
void ut_delete_namehash_context(_namehash_context* ctx) { delete ctx; }

const char* ut_namehash_add(_namehash_context* ctx, const char* name) {
  static _namehash_context global;
  _namehash_context& table = ctx != nullptr ? *ctx : global;
  const std::string_view text(name);
  std::lock_guard lock(table.mutex);
  const auto found = table.names.find(text);
  if (found != table.names.end()) return found->c_str();
  return table.names.emplace(text).first->c_str();
}
