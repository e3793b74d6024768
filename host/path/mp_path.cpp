#include <path/mp_path.h>

#include <mutex>

struct mpPath {
  std::mutex mutex;
  std::vector<std::string> changed;
  std::vector<int> refreshes;
};

namespace {
mpPath& current_path() {
  static mpPath path;
  return path;
}
}  // namespace

const char* mpGetCurrentPathname() { return "current"; }

mpPath* mpLookupPath(const char*) { return &current_path(); }

bool mpSetFullnameChanged(mpPath* path, const char* full_name) {
  if (path == nullptr || full_name == nullptr) return false;
  std::lock_guard lock(path->mutex);
  path->changed.emplace_back(full_name);
  return true;
}

void mpRefreshAllDirectories(mpPath* path, int refresh_type) {
  if (path == nullptr) return;
  std::lock_guard lock(path->mutex);
  path->refreshes.push_back(refresh_type);
}

namespace mfehost::path {
std::vector<std::string> changed_files() {
  std::lock_guard lock(current_path().mutex);
  return current_path().changed;
}
std::vector<int> refreshes() {
  std::lock_guard lock(current_path().mutex);
  return current_path().refreshes;
}
void clear_records() {
  std::lock_guard lock(current_path().mutex);
  current_path().changed.clear();
  current_path().refreshes.clear();
}
}  // namespace mfehost::path
