#pragma once

// The properties a class definition file declares, as the mfe host needs
// them to tell a property named through a class (`Cls.LIMITS`, a value
// that may be indexed like any other) from a static method (`Cls.make`, a
// function it may call).

#include <filesystem>
#include <string>

namespace mfe_tool {

// Whether the source file at `path` declares `name` in one of its
// properties blocks. The file is read and lexed once per thread; a file
// that cannot be read, a P-file and a file without classdef declare none.
bool declares_property(const std::filesystem::path& path, const std::string& name);

}  // namespace mfe_tool
