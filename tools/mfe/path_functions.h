#pragma once

// The functions and classes that stand as files in the mfe host's folders
// (FILE's own folder, the root of FILE's package, --path folders), found by
// plain names, by dotted package names and through the code's imports.

#include <filesystem>
#include <string>
#include <vector>

namespace mfe_tool {

// The folders the host looks in for the code beside `file`: the file's own
// folder ("." for a bare name), then, when that folder lies inside package
// ("+name") or class ("@name") folders, the folder above the outermost of
// them (a package is reached from its parent, as on a real path), then
// `extra` in order.
std::vector<std::filesystem::path> host_folders(const std::string& file, const std::vector<std::string>& extra);

// Whether `name` is a function or a class of a file in `folders`. A plain
// name N is N.m or N.p, or the class folder @N holding N.m or N.p; a dotted
// name P1.P2...N is the same N inside the package folders +P1/+P2/...
// Only names whose every part is a plain M name are looked up, so that no
// name of the code reaches outside the folders.
bool is_path_function(const std::vector<std::filesystem::path>& folders, const std::string& name);

// Whether `name`, plain or dotted, is a class of a file in `folders`: a
// class folder, or a file whose code starts with classdef.
bool is_path_class(const std::vector<std::filesystem::path>& folders, const std::string& name);

// The full name that `name` stands for under the import names `imports`
// ("pkg.*" or "pkg.Name", innermost last), or "" when it stands for none:
// a dotted name that is a function or class of the folders, or a member
// other than a declared property (a static method, an enumeration member)
// named through such a class ("pkg.Class.member"); or that name reached through an import, the
// innermost first ("fn" under "pkg.*" is "pkg.fn", "Name.member" under
// "pkg.Name" is "pkg.Name.member"). A plain name with no import is none:
// that is a question of is_path_function.
std::string resolve_imported_name(const std::vector<std::filesystem::path>& folders,
                                  const std::vector<std::string>& imports, const std::string& name);

}  // namespace mfe_tool
