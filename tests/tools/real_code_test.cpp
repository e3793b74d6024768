// Real code through `mfe check`, which translates: the sample files of
// tests/tools/real_code and of examples/ in both widths and as P-files, and
// a table of small layouts of files that once gave false errors. None of
// them has an error, so none may be reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/mfe_run.h"

namespace {

namespace fs = std::filesystem;
using mfetest::MfeRun;

// Hands mfe sources that hold no error and expects status 0 with no output at all. The sample
// trees are gathered by m_files and put on one command line by word_list, either as they stand or
// as P-files made from a copy. The layouts are instead written to a folder of their own and
// checked through run_in from inside it, because what they test is how names are found from the
// current folder.
const fs::path kSource = MFE_SOURCE_DIR;

// The .m files under `folder`, sorted.
std::vector<fs::path> m_files(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".m") {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no set order; sorting gives the same command line on every machine.
  std::sort(files.begin(), files.end());
  return files;
}

// Puts a space and single quotes around each path, so {a.m, b.m} becomes " 'a.m' 'b.m'". The
// leading space lets a caller append the list straight to a command name, and the quotes keep a
// path with spaces one shell word. A path must not itself hold a single quote.
std::string word_list(const std::vector<fs::path>& files) {
  std::string words;
  for (const auto& f : files) words += " '" + f.string() + "'";
  return words;
}

// Runs mfe with the current folder set to `folder`, as a user who has
// changed into it.
MfeRun run_in(const fs::path& folder, const std::string& args) {
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process and the shell that run_mfe starts inherits it,
  // so it must be put back before anything else uses a relative path. MFE_BINARY_DIR has to be
  // absolute for the program to be found from here.
  fs::current_path(folder);
  MfeRun r = mfetest::run_mfe(args);
  fs::current_path(before);
  return r;
}

TEST(RealCode, SampleFilesTranslateWithoutErrorsInBothWidths) {
  std::vector<fs::path> files = m_files(kSource / "tests/tools/real_code");
  const std::vector<fs::path> examples = m_files(kSource / "examples");
  files.insert(files.end(), examples.begin(), examples.end());
  // Without a floor on the count, a moved or nearly empty sample folder would let the test pass
  // while checking next to nothing.
  ASSERT_GT(files.size(), 40u);
  for (const char* width : {"", "--utf16 "}) {
    const MfeRun r = mfetest::run_mfe(std::string("check ") + width + word_list(files));
    EXPECT_EQ(r.status, 0) << width << r.out;
    EXPECT_EQ(r.out, "") << width;
  }
}

TEST(RealCode, SampleFilesTranslateWithoutErrorsAsPFiles) {
  // pcode runs without -o here and its P-files are looked for beside their sources, so a copy
  // keeps them out of the source tree.
  const fs::path copy = fs::path(mfetest::temp_dir()) / "real_code_p";
  // fs::copy fails on files that already exist, so a copy left by an earlier pass has to go first.
  fs::remove_all(copy);
  fs::copy(kSource / "tests/tools/real_code", copy, fs::copy_options::recursive);
  const std::vector<fs::path> sources = m_files(copy);
  const MfeRun written = mfetest::run_mfe("pcode" + word_list(sources));
  ASSERT_EQ(written.status, 0) << written.out;
  std::vector<fs::path> pfiles;
  // `f` is a copy because replace_extension changes the path in place: dir/a.m becomes dir/a.p and
  // `sources` stays as it was.
  for (fs::path f : sources) pfiles.push_back(f.replace_extension(".p"));
  const MfeRun r = mfetest::run_mfe("check" + word_list(pfiles));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
}

// A folder of files and the one of them that is checked, by its path
// relative to the folder, from inside the folder.
struct Layout {
  const char* name;
  // Pairs of relative path and file text; folders named in a path are created when the layout is
  // written.
  std::vector<std::pair<std::string, std::string>> files;
  // Must match one of the paths in `files`. The others are there to be found by name, not to be
  // checked.
  std::string checked;
};

const char kDotClass[] =
    "classdef Dot\n"
    "    properties\n"
    "        X = 0\n"
    "    end\n"
    "end\n";

// An error would mean that a name was not resolved. In the first layout `Dot()` in user.m must
// lead through `import shapes.Dot` to +shapes/Dot.m.
const Layout kLayouts[] = {
    {"a class of a package imported by its full name",
     {{"+shapes/Dot.m", kDotClass}, {"user.m", "function d = user\nimport shapes.Dot\nd = Dot();\nend\n"}},
     "user.m"},
    {"a class of a package imported from a function of the same package",
     {{"+shapes/Dot.m", kDotClass}, {"+shapes/make.m", "function d = make\nimport shapes.Dot\nd = Dot();\nend\n"}},
     "+shapes/make.m"},
    {"a class in a class folder of a nested package imported by its full name",
     {{"+shapes/+round/@Ring/Ring.m", "classdef Ring\nend\n"},
      {"user.m", "function r = user\nimport shapes.round.Ring\nr = Ring();\nend\n"}},
     "user.m"},
    {"a pragma naming a function of a nested package",
     {{"+shapes/+round/radius.m", "function r = radius(x)\nr = x;\nend\n"},
      {"user.m", "function user\n%#function shapes.round.radius\nfeval('shapes.round.radius', 1);\nend\n"}},
     "user.m"},
    {"an end inside a call of a function reached through an import",
     {{"+shapes/+round/radius.m", "function r = radius(x)\nr = x;\nend\n"},
      {"user.m", "function w = user(v)\nimport shapes.round.*\nw = v(radius(end));\nend\n"}},
     "user.m"},
    {"a constant cell property of a package class indexed by braces",
     {{"+shapes/Names.m", "classdef Names\n    properties (Constant)\n        ALL = {'a', 'b'}\n    end\nend\n"},
      {"user.m", "function n = user(k)\nn = shapes.Names.ALL{k};\nend\n"}},
     "user.m"},
    {"an end inside the index of a constant property of a class",
     {{"Range.m", "classdef Range\n    properties (Constant)\n        BOUNDS = [0 5 10]\n    end\nend\n"},
      {"user.m", "function b = user\nb = Range.BOUNDS(end);\nend\n"}},
     "user.m"},
    {"a class file whose text warns, read for the properties a user names",
     {{"Wide.m", "classdef Wide\n    properties (Constant)\n        ALL = {1, 2}\n        " + std::string(70, 'w') +
                     " = 3\n    end\nend\n"},
      {"user.m", "function n = user\nn = Wide.ALL{2};\nend\n"}},
     "user.m"},
    {"a class file in a class folder, named from the folder above it",
     {{"@Stack/Stack.m", "classdef Stack < handle\n    methods\n        push(s, x)\n    end\nend\n"},
      {"@Stack/push.m", "function push(s, x)\ns.Items{end+1} = x;\nend\n"}},
     "@Stack/Stack.m"},
};

TEST(RealCode, LayoutsThatOnceGaveFalseErrors) {
  for (const Layout& layout : kLayouts) {
    // The subtraction gives the index in the table, so the first layout lands in layouts/0. It
    // works because `layout` is a reference into kLayouts; a copy would have an unrelated address.
    // Separate folders keep the user.m and +shapes of one layout from being found by another.
    const fs::path dir = fs::path(mfetest::temp_dir()) / "layouts" / std::to_string(&layout - kLayouts);
    fs::remove_all(dir);
    for (const auto& [path, text] : layout.files) {
      fs::create_directories((dir / path).parent_path());
      // The temporary stream closes at the end of the statement, so the text is on disk before mfe
      // starts.
      std::ofstream(dir / path, std::ios::binary) << text;
    }
    for (const char* width : {"", "--utf16 "}) {
      const MfeRun r = run_in(dir, std::string("check ") + width + "'" + layout.checked + "'");
      EXPECT_EQ(r.status, 0) << layout.name << ' ' << width << r.out;
      EXPECT_EQ(r.out, "") << layout.name << ' ' << width;
    }
  }
}

}  // namespace
