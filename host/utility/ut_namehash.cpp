#include <utility/ut_namehash.h>

#include <mutex>
#include <string>
#include <unordered_set>

struct _namehash_context {
  std::mutex mutex;
  // Node-based: an element's characters never move once inserted.
  std::unordered_set<std::string> names;
};

_namehash_context* ut_new_namehash_context() { return new _namehash_context; }
void ut_delete_namehash_context(_namehash_context* ctx) { delete ctx; }

const char* ut_namehash_add(_namehash_context* ctx, const char* name) {
  static _namehash_context global;
  _namehash_context& table = ctx != nullptr ? *ctx : global;
  std::lock_guard lock(table.mutex);
  return table.names.emplace(name).first->c_str();
}
