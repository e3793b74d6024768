// `mfe ir` as a user runs it: its errors and warnings, what it takes for a
// function, the pragma lines after the called functions, its usage errors
// and exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::MfeRun;

MfeRun mfe(const std::string& args) { return mfetest::run_mfe(args); }
std::string write_file(const std::string& name, const std::string& text) {
  return mfetest::write_temp_file(name, text);
}

TEST(MfeIr, ErrorsAndWarningsArePlacedAsCheckPlacesThem) {
  const std::string bad = write_file("ir_bad.m", "x = 1;\ny = (2 +\n");
  MfeRun syntax = mfe("ir " + bad);
  EXPECT_EQ(syntax.status, 1);
  EXPECT_NE(syntax.out.find(bad + ":2:"), std::string::npos) << syntax.out;

  const std::string script = write_file("ir_script.m", "x = 1;\n%#inbounds k\ny = end;\n");
  for (const char* width : {"", "--utf16 "}) {
    MfeRun r = mfe(std::string("ir ") + width + script);
    EXPECT_EQ(r.status, 1) << width;
    EXPECT_NE(r.out.find(script + ":3:5: error: The end operator must be used within an array index expression. "
                                  "[ORVANT:legacy_two_part:mir_invalid_end_index]\n"),
              std::string::npos)
        << r.out;
  }
  MfeRun narrow = mfe("ir " + script);
  EXPECT_NE(narrow.out.find(script + ":2:1: warning: Unrecognized Compiler pragma \" k\". "
                                     "[ORVANT:legacy_two_part:mir_warning_unrecognized_pragma]\n"),
            std::string::npos)
      << narrow.out;
  MfeRun expression = mfe("ir --goal expression " + write_file("ir_expr.m", "a + 1"));
  EXPECT_EQ(expression.status, 0) << expression.out;
  EXPECT_NE(expression.out.find("([M-ans-function plus] "), std::string::npos) << expression.out;
}

TEST(MfeIr, AFunctionIsAFileBesideOrOnThePathOrABuiltin) {
  const std::filesystem::path dir = std::filesystem::path(mfetest::temp_dir()) / "ir_functions";
  std::filesystem::create_directories(dir / "lib");
  std::ofstream(dir / "beside.m") << "function beside\n";
  std::ofstream(dir / "lib" / "onpath.p") << "";
  const std::string file = (dir / "caller.m").string();
  std::ofstream(file) << "%#function beside onpath horzcat nowhere ../caller\nx = 1;\n";
  MfeRun r = mfe("ir --path " + (dir / "lib").string() + " " + file);
  const std::string warning = file + ":1:1: warning: Only functions can return multiple values";
  // One warning each for nowhere and ../caller, none for the others.
  std::size_t count = 0;
  for (std::size_t at = r.out.find(warning); at != std::string::npos; at = r.out.find(warning, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << r.out;
  MfeRun without_path = mfe("ir " + file);
  count = 0;
  for (std::size_t at = without_path.out.find(warning); at != std::string::npos;
       at = without_path.out.find(warning, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 3u) << without_path.out;
}

// The host knows the common functions of the standard library without a
// file: an `end` inside their arguments is no ambiguity and a pragma may
// name them; a name the code assigns stays a variable.
TEST(MfeIr, TheStandardLibraryFunctionsAreKnown) {
  const std::string file = write_file("ir_library.m",
                                      "function w = ir_library(v)\n"
                                      "%#function disp num2str\n"
                                      "half = v(1:floor(end/2));\n"
                                      "size = numel(half);\n"
                                      "w = size(end);\n");
  for (const char* width : {"", "--utf16 "}) {
    const MfeRun r = mfe(std::string("ir ") + width + file);
    EXPECT_EQ(r.status, 0) << width << r.out;
    EXPECT_EQ(r.out.find("warning"), std::string::npos) << width << r.out;
    EXPECT_NE(r.out.find("\nfloor\n"), std::string::npos) << width << r.out;
    EXPECT_NE(r.out.find("\nnumel\n"), std::string::npos) << width << r.out;
    EXPECT_EQ(r.out.find("\nsize\n"), std::string::npos) << width << r.out;
  }
  // A name of no file and of no library function is still no function.
  const MfeRun unknown = mfe("ir " + write_file("ir_unknown.m", "v = 1:4;\nw = v(1:frobnicate(end));\n"));
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.out.find("[ORVANT:legacy_two_part:mir_ambiguity_with_end]"), std::string::npos) << unknown.out;
}

// Names of package functions and classes, and members named through a
// class, resolve to their full names, by their dotted names and through
// imports; a struct's fields and a plain function's results stay indexing.
TEST(MfeIr, PackageNamesResolveThroughTheFoldersAndTheImports) {
  const std::filesystem::path dir = std::filesystem::path(mfetest::temp_dir()) / "ir_packages";
  std::filesystem::create_directories(dir / "+shapes" / "+round" / "@Ring");
  std::ofstream(dir / "+shapes" / "Dot.m") << "% A point.\nclassdef Dot\nend\n";
  std::ofstream(dir / "+shapes" / "+round" / "radius.m") << "function r = radius(x)\nr = x;\nend\n";
  std::ofstream(dir / "+shapes" / "+round" / "@Ring" / "Ring.m") << "classdef Ring\nend\n";
  std::ofstream(dir / "tool.m") << "function s = tool\ns.x = 1;\nend\n";
  const std::string file = (dir / "user.m").string();
  std::ofstream(file) << "function user(v)\n"
                         "a = shapes.Dot(1);\n"
                         "b = shapes.Dot.origin();\n"
                         "c = shapes.round.radius(2);\n"
                         "d = tool.x;\n"
                         "import shapes.round.*\n"
                         "e = v(radius(end));\n"
                         "f = Ring.Unit;\n"
                         "import shapes.Dot\n"
                         "g = Dot();\n"
                         "end\n";
  const MfeRun r = mfe("ir " + file);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::size_t calls = r.out.find("calls:\n");
  ASSERT_NE(calls, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(calls),
            "calls:\nradius\nshapes.Dot\nshapes.Dot.origin\nshapes.round.Ring.Unit\nshapes.round.radius\ntool\n");
}

// A property named through a class, declared by it or by a superclass, is
// a value of the class, reached as its member and indexed like any value,
// braces included, also in the class's own file; a member the classes do
// not declare as a property (a static method) is called.
TEST(MfeIr, APropertyNamedThroughAClassIsAMemberNotACall) {
  const std::filesystem::path dir = std::filesystem::path(mfetest::temp_dir()) / "ir_class_members";
  std::filesystem::create_directories(dir / "+units");
  std::ofstream(dir / "+units" / "Scale.m") << "classdef Scale\n"
                                               "    properties (Constant)\n"
                                               "        BASE = 10\n"
                                               "        NAMES = {'milli', ...\n"
                                               "                 'kilo'}, STEP = [1 2; ...\n"
                                               "                 3 4]\n"
                                               "    end\n"
                                               "    methods (Static)\n"
                                               "        function s = make(n)\n"
                                               "            s = n;\n"
                                               "        end\n"
                                               "    end\n"
                                               "end\n";
  std::ofstream(dir / "+units" / "Metric.m") << "classdef (Sealed) Metric < units.Scale & handle\nend\n";
  const std::string palette = (dir / "Palette.m").string();
  std::ofstream(palette) << "classdef Palette\n"
                            "    properties (Constant)\n"
                            "        COLORS = {'red', 'blue'}\n"
                            "    end\n"
                            "    methods (Static)\n"
                            "        function v = first()\n"
                            "            v = Palette.COLORS{1};\n"
                            "        end\n"
                            "    end\n"
                            "end\n";
  struct Case {
    const char* code;      // the body of function v = user
    const char* assigned;  // the printed assignment of v
  };
  const Case cases[] = {
      {"v = units.Scale.BASE;",
       "(= v ([M-function _class_dot] (string-to-mxarray 'units.Scale') [mxArray 'BASE']))"},
      {"v = units.Scale.NAMES{2};",
       "(= v ([M-function _brace] ([M-function _class_dot] (string-to-mxarray 'units.Scale') [mxArray 'NAMES']) "
       "(int-to-mxarray 2)))"},
      {"v = units.Scale.STEP(1);",
       "(= v ([M-function _class_dot_paren] (string-to-mxarray 'units.Scale') [mxArray 'STEP'] (int-to-mxarray 1)))"},
      {"import units.Scale\nv = Scale.NAMES{1};",
       "(= v ([M-function _brace] ([M-function _class_dot] (string-to-mxarray 'units.Scale') [mxArray 'NAMES']) "
       "(int-to-mxarray 1)))"},
      {"v = units.Metric.NAMES{1};",
       "(= v ([M-function _brace] ([M-function _class_dot] (string-to-mxarray 'units.Metric') [mxArray 'NAMES']) "
       "(int-to-mxarray 1)))"},
      {"v = Palette.COLORS{2};",
       "(= v ([M-function _brace] ([M-function _class_dot] (string-to-mxarray 'Palette') [mxArray 'COLORS']) "
       "(int-to-mxarray 2)))"},
      {"v = units.Scale.make(3);", "(= v ([M-function units.Scale.make] (int-to-mxarray 3)))"},
      {"v = units.Metric.make(3);", "(= v ([M-function units.Metric.make] (int-to-mxarray 3)))"},
      {"v = units.Scale.unit;", "(= v ([M-function units.Scale.unit]))"},
  };
  const std::string file = (dir / "user.m").string();
  for (const Case& c : cases) {
    std::ofstream(file) << "function v = user\n" << c.code << "\nend\n";
    for (const char* width : {"", "--utf16 "}) {
      const MfeRun r = mfe(std::string("ir ") + width + file);
      EXPECT_EQ(r.status, 0) << c.code << ' ' << width << r.out;
      EXPECT_NE(r.out.find(c.assigned), std::string::npos) << c.code << ' ' << width << r.out;
    }
  }
  // In its own file the class's name is also its constructor's.
  for (const char* width : {"", "--utf16 "}) {
    const MfeRun r = mfe(std::string("ir ") + width + palette);
    EXPECT_EQ(r.status, 0) << width << r.out;
    EXPECT_NE(r.out.find("(= v ([M-function _brace] ([M-function _class_dot] (string-to-mxarray 'Palette') "
                         "[mxArray 'COLORS']) (int-to-mxarray 1)))"),
              std::string::npos)
        << width << r.out;
  }
}

// After the called functions, one line per pragma comment of the text, at
// its line and column counted in characters; a P-file's pragmas carry
// their lines only. UTF-16 text carries no pragmas.
TEST(MfeIr, PragmaLinesFollowTheCalls) {
  const std::string file = write_file("ir_pragmas.m",
                                      "%#function disp\n"
                                      "  %#ok\n"
                                      "x = 1; %#ok trailing\n"
                                      "y = '\xc3\xa9'; %#ok\tafter a tab\n"
                                      "%{\n%#ok\n%}\n");
  const std::string pfile = mfetest::temp_dir() + "ir_pragmas.p";
  ASSERT_EQ(mfe("pcode " + file + " -o " + pfile).status, 0);
  struct Case {
    std::string args;
    const char* tail;  // what follows "calls:\n"
  };
  const Case cases[] = {
      {file,
       "disp\n"
       "pragma 1:1 %#function disp\n"
       "pragma 2:3 %#ok\n"
       "pragma 3:8 %#ok trailing\n"
       "pragma 4:10 %#ok\tafter a tab\n"},
      {"--goal statement " + file,
       "disp\n"
       "pragma 1:1 %#function disp\n"
       "pragma 2:3 %#ok\n"
       "pragma 3:8 %#ok trailing\n"
       "pragma 4:10 %#ok\tafter a tab\n"},
      {pfile,
       "disp\n"
       "pragma 1:1 %#function disp\n"
       "pragma 2:1 %#ok\n"
       "pragma 3:1 %#ok trailing\n"
       "pragma 4:1 %#ok\tafter a tab\n"},
      {"--utf16 " + file, ""},
  };
  for (const Case& c : cases) {
    const MfeRun r = mfetest::run_mfe("ir " + c.args, mfetest::Streams::apart);
    EXPECT_EQ(r.status, 0) << c.args << r.out << r.err;
    const std::size_t calls = r.out.find("calls:\n");
    ASSERT_NE(calls, std::string::npos) << c.args << r.out;
    EXPECT_EQ(r.out.substr(calls + 7), c.tail) << c.args;
  }
}

TEST(MfeIr, UsageAndReadErrors) {
  const std::string file = write_file("ir_usage.m", "x\n");
  const std::string cases[] = {"ir", "ir --goal", "ir --goal array " + file, "ir --frobnicate " + file,
                               "ir --path", "ir " + file + " " + file};
  for (const std::string& args : cases) {
    MfeRun r = mfetest::run_mfe(args, mfetest::Streams::apart);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err.rfind("mfe ir: ", 0), 0u) << args << ": " << r.err;
    EXPECT_EQ(r.out, "") << args;
  }
  MfeRun missing = mfetest::run_mfe("ir /nonexistent/file.m", mfetest::Streams::apart);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "mfe ir: /nonexistent/file.m: cannot read: No such file or directory "
            "[ORVANT:legacy_two_part:openMfile]\n");
}

}  // namespace
