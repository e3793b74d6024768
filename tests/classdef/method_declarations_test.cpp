// Methods with a body and signatures without one: their declarations, their
// argument tables, the constructor found among them, and what stays in the
// class's tree.

#include <string>
#include <vector>

#include "tests/classdef/class_fixture.h"

namespace cdtest {
namespace {

using Lines = std::vector<std::string>;
namespace ids = ORVANT::legacy_two_part;

template <class T>
class MethodDeclarations : public ClassTest<T> {
 protected:
  // The addMethod and setMethodAttribute calls of a class Foo with the
  // given body (the synthesised constructor left out).
  Lines methods(const std::string& body) {
    if (this->run("classdef Foo\n" + body + "end\n") == nullptr) {
      return {"error " + this->error_place("classdef Foo\n" + body) + " " + this->raised_id};
    }
    Lines out;
    for (const std::string& line : calls_of()) {
      if (line.rfind("addMethod", 0) != 0 && line.rfind("setMethodAttribute", 0) != 0) continue;
      if (line.size() > 4 && line.compare(line.size() - 4, 4, " | 1") == 0) continue;  // synthesised
      out.push_back(line);
    }
    return out;
  }
  // A header with n inputs (or outputs) named a1 ...
  static std::string names(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? ", a" : "a") + std::to_string(i);
    return s;
  }
};
TYPED_TEST_SUITE(MethodDeclarations, Widths);

// A block's entries are taken from the last written to the first; each
// method gets the block's attributes. Accessors keep their dotted names;
// typed arguments pass their type text; an input `~` passes as "~".
TYPED_TEST(MethodDeclarations, DeclaredLastToFirstWithTheirArguments) {
  EXPECT_EQ(this->methods(" methods (Access = private, Hidden)\n"
                          "  function a(obj, x@double)\n  end\n"
                          "  function [r, s@logical] = b(~, y)\n  end\n"
                          "  function v = get.Size(obj)\n  end\n"
                          "  function set.a.b(obj, v)\n  end\n"
                          "  r@char = c(z@pkg.Kind)\n"
                          " end\n"),
            (Lines{
                "addMethod | Foo | c | Foo.c | 1 | 1 | [char] | 1 | [pkg.Kind] | [r] | [z] | 0",
                "setMethodAttribute | Foo | c | Hidden | true",
                "setMethodAttribute | Foo | c | Access | private",
                "addMethod | Foo | set.a.b | Foo.set.a.b | 0 | 0 | [] | 2 | [<null>,<null>] | [] | [obj,v] | 0",
                "setMethodAttribute | Foo | set.a.b | Hidden | true",
                "setMethodAttribute | Foo | set.a.b | Access | private",
                "addMethod | Foo | get.Size | Foo.get.Size | 0 | 1 | [<null>] | 1 | [<null>] | [v] | [obj] | 0",
                "setMethodAttribute | Foo | get.Size | Hidden | true",
                "setMethodAttribute | Foo | get.Size | Access | private",
                "addMethod | Foo | b | Foo.b | 0 | 2 | [<null>,logical] | 2 | [<null>,<null>] | [r,s] | [~,y] | 0",
                "setMethodAttribute | Foo | b | Hidden | true",
                "setMethodAttribute | Foo | b | Access | private",
                "addMethod | Foo | a | Foo.a | 0 | 0 | [] | 2 | [<null>,double] | [] | [obj,x] | 0",
                "setMethodAttribute | Foo | a | Hidden | true",
                "setMethodAttribute | Foo | a | Access | private",
            }));
}

// The tree keeps the method definitions, named by their qualified names,
// with plain names where typed arguments were; a signature without a body
// leaves nothing. Blocks come in source order, each block last to first.
TYPED_TEST(MethodDeclarations, TheTreeHoldsTheDefinitionsUnderTheirQualifiedNames) {
  const Lines functions = this->functions(
      "classdef Foo\n"
      " methods\n  function a(obj, x@double)\n  end\n  function b(obj)\n  end\n  r = p(obj)\n end\n"
      " methods (Static)\n  function c()\n  end\n end\n"
      "end\n");
  ASSERT_EQ(functions.size(), 5u) << functions[0];
  // The forwarding function and the synthesised constructor aside:
  EXPECT_EQ(functions[1], "NonExprStmt(ClosedFcnDef(function FcnNoOutputs() Foo.b FcnInputs(( IdList(obj) )) $ Stmts() end))");
  EXPECT_EQ(functions[2],
            "NonExprStmt(ClosedFcnDef(function FcnNoOutputs() Foo.a FcnInputs(( IdList(obj x) )) $ Stmts() end))");
  EXPECT_EQ(functions[3], "NonExprStmt(ClosedFcnDef(function FcnNoOutputs() Foo.c NoFcnInputs() $ Stmts() end))");
  EXPECT_NE(functions[4].find("Foo.Foo"), std::string::npos);
}

// Tables of 256 entries: up to 256 inputs or outputs are declared; one more
// stops the class with m_class_method_too_complicated at the method's name,
// for a definition and for a signature alike.
TYPED_TEST(MethodDeclarations, AtMost256InputsAndOutputs) {
  const std::string n256 = this->names(256), n257 = this->names(257);
  const struct {
    std::string body;
    std::string outcome;
  } cases[] = {
      {" methods\n  function f(" + n256 + ")\n  end\n end\n", "parsed"},
      {" methods\n  function [" + n256 + "] = f()\n  end\n end\n", "parsed"},
      {" methods\n  f(" + n256 + ")\n end\n", "parsed"},
      {" methods\n  [" + n256 + "] = f()\n end\n", "parsed"},
      {" methods\n  function f(" + n257 + ")\n  end\n end\n", "m_class_method_too_complicated 3:12"},
      {" methods\n  function [" + n257 + "] = f()\n  end\n end\n", "m_class_method_too_complicated 3:" +
                                                                       std::to_string(17 + n257.size())},
      {" methods\n  f(" + n257 + ")\n end\n", "m_class_method_too_complicated 3:3"},
      {" methods\n  [" + n257 + "] = f()\n end\n", "m_class_method_too_complicated 3:" +
                                                      std::to_string(8 + n257.size())},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(this->outcome("classdef Foo\n" + c.body + "end\n"), c.outcome) << c.body.substr(0, 40);
  }
  ASSERT_EQ(this->outcome("classdef Foo\n" + cases[0].body + "end\n"), "parsed");
  const Lines declared = calls_of("addMethod");
  ASSERT_EQ(declared.size(), 2u);
  EXPECT_NE(declared[0].find("| 256 |"), std::string::npos);
  EXPECT_NE(declared[0].find(",a256] |"), std::string::npos);
}

// The method named as the class is the constructor: it must have an output
// and be the only one; it may not be a signature without a body. Each error
// waits until the method's declaration.
TYPED_TEST(MethodDeclarations, TheConstructorAndItsErrors) {
  const struct {
    const char* body;
    const char* outcome;
  } cases[] = {
      {" methods\n  function obj = Foo()\n  end\n end\n", "parsed"},
      {" methods\n  function Foo()\n  end\n end\n", "m_constructor_must_have_output 3:12"},
      // The first written is taken last: it is the second constructor.
      {" methods\n  function obj = Foo()\n  end\n  function o = Foo(x)\n  end\n end\n",
       "m_multi_constructor 3:18"},
      {" methods\n  function obj = Foo()\n  end\n end\n methods\n  function o = Foo(x)\n  end\n end\n",
       "m_multi_constructor 7:16"},
      {" methods\n  obj = Foo(x)\n end\n", "m_external_constructor 3:9"},
      // Accessors never count as constructors.
      {" methods\n  function v = get.Foo(obj)\n  end\n end\n", "parsed"},
  };
  for (const auto& c : cases) EXPECT_EQ(this->outcome(std::string("classdef Foo\n") + c.body + "end\n"), c.outcome)
      << c.body;
  // Both errors still declare the constructor; the error text is the name.
  EXPECT_EQ(this->outcome("classdef Foo\n methods\n  function Foo()\n  end\n end\nend\n"),
            "m_constructor_must_have_output 3:12");
  EXPECT_EQ(calls_of("addMethod"), Lines{"addMethod | Foo | Foo | Foo.Foo | 0 | 0 | [] | 0 | [] | [] | [] | 0"});
  const std::string message = this->pending_message();
  EXPECT_NE(message.find("Constructor \"Foo\" must"), std::string::npos) << message;
  // An external constructor is declared too, but gets no attributes.
  EXPECT_EQ(this->outcome("classdef Foo\n methods (Hidden)\n  obj = Foo(x)\n end\nend\n"), "m_external_constructor 3:9");
  EXPECT_EQ(calls_of("addMethod"), Lines{"addMethod | Foo | Foo | Foo.Foo | 1 | 1 | [<null>] | 1 | [<null>] | [obj] | [x] | 0"});
  EXPECT_EQ(calls_of("setMethodAttribute"), Lines{});
}

// The qualified name is built whole, however long: here a class name of
// several hundred units and an accessor of as many.
TYPED_TEST(MethodDeclarations, AQualifiedNameOfAnyLength) {
  std::string class_name = "k0", property = "p0";
  for (int i = 1; i < 150; ++i) {
    class_name += ".k" + std::to_string(i);
    property += ".p" + std::to_string(i);
  }
  const std::string path = "/work/" + class_name + ".m";
  ASSERT_NE(this->run("classdef " + class_name + "\n methods\n  function v = get." + property +
                          "(obj)\n  end\n end\nend\n",
                      path.c_str()),
            nullptr)
      << this->error_place("") << " " << this->raised_id;
  const std::string qualified = class_name + ".get." + property;
  ASSERT_GT(qualified.size(), 1024u);
  const Lines declared = calls_of("addMethod");
  ASSERT_EQ(declared.size(), 2u);
  EXPECT_NE(declared[0].find(" | get." + property + " | " + qualified + " | "), std::string::npos);
}

// A refused declaration is reported at the method's name.
TYPED_TEST(MethodDeclarations, RefusalsAreReportedAtTheMethodName) {
  this->plan = [] { kobs::fake::fail_name("b", "demo:refused", u"no"); };
  EXPECT_EQ(this->outcome("classdef Foo\n methods\n  function a()\n  end\n  function b()\n  end\n end\nend\n"),
            "m_bad_kobs 5:12 demo:refused");
  this->plan = [] { kobs::fake::fail_name("g", "demo:refused", u"no"); };
  EXPECT_EQ(this->outcome("classdef Foo\n methods\n  r = g(x)\n end\nend\n"), "m_bad_kobs 3:7 demo:refused");
  this->plan = [] { kobs::fake::fail_name("Static", "demo:refused", u"no"); };
  EXPECT_EQ(this->outcome("classdef Foo\n methods (Static)\n  r = g(x)\n end\nend\n"), "m_bad_kobs 2:11 demo:refused");
}

}  // namespace
}  // namespace cdtest
