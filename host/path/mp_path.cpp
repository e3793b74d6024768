/*
 * Holds one process-wide path together with the file notices and refresh types recorded against
 * it, and has a single mutex guard both the directory list and the records. A directory search
 * first compares full names with that list and, failing a match, judges the kind from the last
 * part of the name. Searches and copies give back new objects, so their results stay unchanged
 * when the directories are replaced later.
 */
#include <path/mp_path.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

constexpr char separator = '/';

// The current path with what the stand-in records. The path's directories
// and the records are guarded by one lock: a host may change files and
// translate code on several threads.
struct current_path_state {
  std::mutex mutex;
  mpPath path{"current", {}};
  std::vector<std::string> changed;
  std::vector<int> refreshes;
};

current_path_state& state() {
  // Built on the first call, so code running during static initialisation can already use it.
  static current_path_state s;
  return s;
}

// The kind of a directory that is not set on the path, from its last part.
int kind_by_form(std::string_view directory) {
  if (directory.empty()) return mp_dir_unknown;
  const std::size_t slash = directory.find_last_of(separator);
  // A trailing slash leaves an empty last part, so "/a/private/" is ordinary, as is a bare "+" or
  // "@".
  const std::string_view last = slash == std::string_view::npos ? directory : directory.substr(slash + 1);
  if (last == "private") return mp_dir_private;
  if (last.size() > 1 && last.front() == '+') return mp_dir_package;
  if (last.size() > 1 && last.front() == '@') return mp_dir_class;
  return mp_dir_ordinary;
}

}  // namespace

mpPath* mpPath::copy() const {
  // The mutex is not recursive: calling this with it already held would deadlock.
  std::lock_guard lock(state().mutex);
  return new mpPath(*this);
}

const char* mpGetCurrentPathname() { return "current"; }

mpPath* mpLookupPath(const char*) { return &state().path; }

mpDir* mpFindDirFullName(const mpPath* path, const char* directory) {
  if (path == nullptr || directory == nullptr || *directory == '\0') return nullptr;
  const std::string_view wanted(directory);
  {
    std::lock_guard lock(state().mutex);
    // The comparison is exact, so "/a" does not match a stored "/a/"; of two equal entries the
    // first wins.
    auto it = std::find_if(path->directories.begin(), path->directories.end(),
                           [wanted](const mpDir& d) { return d.full_name == wanted; });
    if (it != path->directories.end()) return new mpDir(*it);
  }
  return new mpDir{std::string(wanted), kind_by_form(wanted)};
}

int mpGetDirType(const mpDir* dir) { return dir != nullptr ? dir->type : mp_dir_unknown; }

const char* mpSeparatePathName(const char* path_name, char* directory, std::size_t size) {
  // Cleared before the early returns, so a null name or one without a slash still leaves a valid
  // empty string.
  if (directory != nullptr && size > 0) directory[0] = '\0';
  if (path_name == nullptr) return nullptr;
  const char* slash = std::strrchr(path_name, separator);
  if (slash == nullptr) return path_name;
  // "/f" keeps the root as its directory.
  const std::size_t length = slash == path_name ? 1 : static_cast<std::size_t>(slash - path_name);
  if (directory != nullptr && size > 0) {
    // One place is kept for the terminator, and a longer directory is cut: "/usr/lib/f" with size
    // 5 gives "/usr".
    const std::size_t copied = std::min(length, size - 1);
    std::memcpy(directory, path_name, copied);
    directory[copied] = '\0';
  }
  return slash + 1;
}

bool mpSetFullnameChanged(mpPath* path, const char* full_name) {
  if (path == nullptr || full_name == nullptr) return false;
  std::lock_guard lock(state().mutex);
  // Repeated names are kept, in order of notice; the path is only tested for null, and the record
  // is shared.
  state().changed.emplace_back(full_name);
  return true;
}

void mpRefreshAllDirectories(mpPath* path, int refresh_type) {
  if (path == nullptr) return;
  std::lock_guard lock(state().mutex);
  state().refreshes.push_back(refresh_type);
}

namespace mfehost::path {
void set_directories(std::vector<std::pair<std::string, int>> directories) {
  std::lock_guard lock(state().mutex);
  state().path.directories.clear();
  for (auto& [name, type] : directories) state().path.directories.push_back(mpDir{std::move(name), type});
}
std::vector<std::string> changed_files() {
  std::lock_guard lock(state().mutex);
  return state().changed;
}
std::vector<int> refreshes() {
  std::lock_guard lock(state().mutex);
  return state().refreshes;
}
void clear_records() {
  std::lock_guard lock(state().mutex);
  state().changed.clear();
  state().refreshes.clear();
}
}  // namespace mfehost::path
