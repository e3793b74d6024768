#pragma once

// What a class definition file declares that the mfe host needs to tell a
// property named through a class (`Cls.LIMITS`, a value that may be
// indexed like any other) from a static method (`Cls.make`, a function it
// may call): the names of its properties and of its superclasses.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace mfe_tool {

struct ClassDeclarations {
  std::set<std::string> properties;        // the names its properties blocks declare
  std::vector<std::string> superclasses;   // the names after `<`, dotted names in full
};

// The declarations of the source file at `path`, read and lexed once per
// thread; a file that cannot be read, a P-file and a file without classdef
// declare none.
const ClassDeclarations& class_declarations(const std::filesystem::path& path);

}  // namespace mfe_tool
