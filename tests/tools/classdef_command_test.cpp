// `mfe classdef` as a user runs it: the class object system's calls, the
// functions of the class file, errors as `mfe check` prints them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::MfeRun;

// Takes Streams::out because the tests below expect diagnostics and call lines together in one
// string. UsageErrors looks for its messages under Streams::err and so bypasses this helper.
MfeRun mfe(const std::string& args) { return mfetest::run_mfe(args, mfetest::Streams::out); }

// The class name has to match the file name, so this text must be saved as Shape.m. It mixes a
// constructor, an ordinary method and an abstract one because each is listed differently.
const char* const kShape =
    "classdef (Abstract) Shape < handle\n"
    "    properties (SetAccess = protected)\n        Name = 'shape'\n    end\n"
    "    methods\n"
    "        function obj = Shape(name)\n            obj.Name = name;\n        end\n"
    "        function d = describe(obj)\n            d = obj.Name;\n        end\n"
    "    end\n"
    "    methods (Abstract)\n        a = area(obj)\n    end\n"
    "end\n";

TEST(MfeClassdef, PrintsTheCallsThenTheFunctions) {
  const std::string path = mfetest::write_temp_file("Shape.m", kShape);
  // Order matters, as the whole text is compared. The constructor stands first in the source, yet
  // describe is added before it and the abstract area comes last. Having no body, area gets an
  // addMethod line with 1 after its full name, but no function line below the "--".
  const std::string expected =
      "beginClass\t" + path + "\t0\n"
      "addSuperclass\tShape\thandle\n"
      "setClassAttribute\tShape\tAbstract\ttrue\n"
      "addProperty\tShape\tName\t<null>\t'shape'\t1\t0\t0\n"
      "setPropertyAttribute\tShape\tName\tSetAccess\tprotected\n"
      "addMethod\tShape\tdescribe\tShape.describe\t0\t1\t[<null>]\t1\t[<null>]\t[d]\t[obj]\t0\n"
      "addMethod\tShape\tShape\tShape.Shape\t0\t1\t[<null>]\t1\t[<null>]\t[obj]\t[name]\t0\n"
      "addMethod\tShape\tarea\tShape.area\t1\t1\t[<null>]\t1\t[<null>]\t[a]\t[obj]\t0\n"
      "setMethodAttribute\tShape\tarea\tAbstract\ttrue\n"
      "endClass\tShape\t1\n"
      "--\n"
      "function [varargout] = dummy____(varargin)\n"
      "function d = Shape.describe(obj)\n"
      "function obj = Shape.Shape(name)\n";
  for (const char* width : {"", "--utf16 "}) {
    const MfeRun r = mfe(std::string("classdef ") + width + path);
    EXPECT_EQ(r.status, 0) << width;
    EXPECT_EQ(r.out, expected) << width;
  }
}

TEST(MfeClassdef, AnErrorAndTheCallsMadeUntilThen) {
  // The path check fails: the class is still begun and ended as failed.
  const std::string wrong = mfetest::write_temp_file("Other.m", "classdef Shape\nend\n");
  // The column is that of the class name: "classdef " takes nine characters, so Shape starts at
  // 10. The endClass line carries Other, the file's name, and ends in 0 where a completed class
  // has 1.
  MfeRun r = mfe("classdef " + wrong);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, wrong + ":1:10: error: Class name and filename do not agree. "
                           "[ORVANT:legacy_two_part:m_class_filename]\n"
                           "beginClass\t" + wrong + "\t0\nendClass\tOther\t0\n");
  // A refusal of the class object system ends the calls.
  const std::string refused = mfetest::write_temp_file("Refused.m", "classdef (Bogus) Refused\nend\n");
  // Here the column points into the attribute list, at the B after the ten characters of "classdef
  // (". Unlike the failed path check, this leaves no endClass line.
  r = mfe("classdef --utf16 " + refused);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, refused + ":1:11: error: \"Bogus\" is not a known class attribute. [kobs:unknownAttribute]\n"
                             "beginClass\t" + refused + "\t0\nsetClassAttribute\tRefused\tBogus\ttrue\n");
  // A syntax error is reported as `mfe check` reports it, before any call.
  const std::string syntax = mfetest::write_temp_file("Syntax.m", "classdef Syntax\n  properties\n");
  r = mfe("classdef " + syntax);
  EXPECT_EQ(r.status, 1);
  // Comparing the whole output with that of check also proves that no beginClass line follows the
  // error.
  EXPECT_EQ(r.out, mfetest::run_mfe("check " + syntax, mfetest::Streams::out).out);
}

// A file named without a folder is the one in the current folder.
TEST(MfeClassdef, ABareFileNameIsTheFileInTheCurrentFolder) {
  mfetest::write_temp_file("Shape.m", kShape);
  // The cd happens in the shell that popen starts, so the test process keeps its own folder.
  // MFE_BINARY_DIR must be an absolute path, since it is resolved after the cd.
  const std::string command =
      "cd '" + mfetest::temp_dir() + "' && " + std::string(MFE_BINARY_DIR) + "/tools/mfe/mfe ";
  for (const char* args : {"classdef Shape.m", "check Shape.m"}) {
    // popen reads standard output only; 2>&1 brings the error messages into the same pipe.
    std::FILE* pipe = popen((command + args + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Read before pclose: closing the pipe while the tool still writes could end it by a signal
    // and spoil the status.
    const std::string out = mfetest::read_all(pipe);
    EXPECT_EQ(pclose(pipe), 0) << args << ": " << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
  }
}

TEST(MfeClassdef, UsageErrors) {
  const std::string path = mfetest::write_temp_file("Shape.m", kShape);
  // No file, two files, an unknown option and an unreadable file all give 2, which keeps them
  // apart from the 1 of a faulty class file.
  const std::string cases[] = {"classdef", "classdef " + path + " " + path, "classdef -x " + path,
                               "classdef /nonexistent/Shape.m"};
  for (const std::string& args : cases) {
    const MfeRun r = mfetest::run_mfe(args, mfetest::Streams::err);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("mfe classdef"), std::string::npos) << args << ": " << r.out;
  }
}

}  // namespace
