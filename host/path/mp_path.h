#pragma once

// The host path library, as far as the front end tells it of changed files:
// the current path, its lookup, the notice that a file changed and the
// refresh of the path's directories. The stand-in records the notices and
// refreshes so that tests can see them.

#include <string>
#include <vector>

struct mpPath;

// Name of the current path.
const char* mpGetCurrentPathname();
// The path of that name (the stand-in has one path; any name gives it).
mpPath* mpLookupPath(const char* name);
// Notes that the file `full_name` changed on `path`; true when noted.
bool mpSetFullnameChanged(mpPath* path, const char* full_name);
// Refreshes every directory of `path` (type 1: the changed entries).
void mpRefreshAllDirectories(mpPath* path, int refresh_type);

namespace mfehost::path {
// The file names noted as changed, and the refresh types, since the last clear.
std::vector<std::string> changed_files();
std::vector<int> refreshes();
void clear_records();
}  // namespace mfehost::path
