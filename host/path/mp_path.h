#pragma once

// The host path library: the current search path and its directories, the
// kind of a directory, the split of a path name into its directory and its
// last part, and the notice that a file changed with the refresh of the
// path's directories.
//
// The stand-in has one path. Its directories are the ones a test (or the
// host program) sets with mfehost::path::set_directories, each with its
// kind; a directory that is not set is known by the form of its last part:
// "private" is a private directory, "+name" a package directory, "@name" a
// class directory, anything else an ordinary one. Notices and refreshes are
// recorded so that tests can see them.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Kinds of directory. The special kinds, which qualify the files they hold,
// are mp_dir_private and above.
enum mpDirType : int {
  mp_dir_unknown = 0,   // no directory
  mp_dir_ordinary = 1,  // a directory of the path
  mp_dir_root = 2,      // the root of a toolbox tree
  mp_dir_private = 3,   // "private"
  mp_dir_package = 4,   // "+name"
  mp_dir_class = 5,     // "@name"
};

// One directory: its full name and its kind. Owned by whoever found it.
struct mpDir {
  std::string full_name;
  int type = mp_dir_unknown;
};

// A search path: its name and the directories set on it. A path found by
// mpLookupPath belongs to the library; a copy belongs to the caller.
struct mpPath {
  std::string name;
  std::vector<mpDir> directories;

  // A copy of the path that the caller owns (delete it).
  mpPath* copy() const;
};

// Name of the current path.
const char* mpGetCurrentPathname();
// The path of that name (the stand-in has one path; any name gives it).
mpPath* mpLookupPath(const char* name);
// The directory of full name `directory` on `path`, a new object the caller
// owns, or null for a null path or an empty name.
mpDir* mpFindDirFullName(const mpPath* path, const char* directory);
// The kind of `dir` (mp_dir_unknown for null).
int mpGetDirType(const mpDir* dir);
// Splits `path_name` at its last '/': writes the part before it into
// `directory` (room for `size` characters, the terminator included; a size
// of strlen(path_name) + 1 always suffices) and returns the part after it,
// which points into `path_name`. A name without '/' has the empty
// directory; a name whose only '/' leads it has "/" as its directory.
const char* mpSeparatePathName(const char* path_name, char* directory, std::size_t size);

// Notes that the file `full_name` changed on `path`; true when noted.
bool mpSetFullnameChanged(mpPath* path, const char* full_name);
// Refreshes every directory of `path` (type 1: the changed entries).
void mpRefreshAllDirectories(mpPath* path, int refresh_type);

namespace mfehost::path {
// Sets the directories of the current path, each with its kind; an empty
// list leaves every directory known by its form only.
void set_directories(std::vector<std::pair<std::string, int>> directories);
// The file names noted as changed, and the refresh types, since the last clear.
std::vector<std::string> changed_files();
std::vector<int> refreshes();
void clear_records();
}  // namespace mfehost::path
