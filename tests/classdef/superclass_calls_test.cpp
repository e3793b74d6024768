// The `@` forms of a class file: superclass method calls, superclass
// constructor calls and where a constructor may make them.

#include <string>
#include <vector>

#include "tests/classdef/class_fixture.h"

namespace cdtest {
namespace {

template <class T>
class SuperclassCalls : public ClassTest<T> {
 protected:
  // The shape of the body of `method` in a class Foo < `supers` whose
  // methods block holds `methods`, or the error it gave.
  std::string body(const std::string& supers, const std::string& methods, const std::string& method) {
    const std::string source =
        "classdef Foo" + (supers.empty() ? "" : " < " + supers) + "\n methods\n" + methods + " end\nend\n";
    const auto* root = this->run(source);
    if (root == nullptr) return "error " + this->error_place(source) + (this->raised_id.empty() ? "" : " raised");
    const auto* definition = this->function_named(*root, method);
    return definition ? shape(definition->node.children[5]) : "<no " + method + ">";
  }
  // The body of the constructor obj = Foo(x) of Foo < `supers`.
  std::string constructor(const std::string& supers, const std::string& statements) {
    return body(supers, "  function obj = Foo(x)\n" + statements + "  end\n", "Foo.Foo");
  }
};
TYPED_TEST_SUITE(SuperclassCalls, Widths);

struct Case {
  const char* text;
  const char* expected;
};

// In a method, method@Super calls the superclass's method of the same name
// through _feval; an object before the method's name comes first among the
// arguments. A function handle stays one.
TYPED_TEST(SuperclassCalls, SuperclassMethodCalls) {
  const Case cases[] = {
      {"r = foo@Base(obj, 1);",
       "Assign(r = Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( ExprList('foo' 'Base') )) obj 1) )))"},
      {"foo@pkg.Base;",
       "Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( ExprList('foo' 'pkg.Base') ))) ))"},
      {"obj.foo@Base(a);",
       "Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( ExprList('foo' 'Base') )) obj a) ))"},
      {"h = @sin;", "Assign(h = At(@ sin))"},
  };
  for (const Case& c : cases) {
    const std::string text = this->body("Base", std::string("  function foo(obj)\n") + c.text + "\n  end\n", "Foo.foo");
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.text << "\n" << text;
  }
}

// In the constructor, obj@Super(args) calls the superclass's constructor
// on the object; the last such call delivers the output, earlier ones and
// the instance work on "%O"; superclasses not called are called implicitly
// before the last call (or after the instance statement), in source order.
TYPED_TEST(SuperclassCalls, SuperclassConstructorCallsAndTheirPlaces) {
  const Case cases[] = {
      {"Alpha|   obj = obj@Alpha(x);\n   obj.p = 1;\n",
       "Stmts(ExprStmt(Assign(%O = _kobs_instance) ;) "
       "ExprStmt(Assign(obj = Subsref(_kobs_superclass_construct ( ExprList(%O 'Alpha' x) ))) ;) $ "
       "ExprStmt(Assign(Dot(obj . p) = 1) ;) $ ExprStmt(_kobs_constructor_done ;) $)"},
      // A call without assignment, a statement that does not use the object
      // first, and an empty argument list.
      {"Alpha|   y = 1;\n   obj@Alpha();\n",
       "Stmts(ExprStmt(Assign(%O = _kobs_instance) ;) ExprStmt(Assign(y = 1) ;) $ "
       "ExprStmt(Assign(obj = Subsref(_kobs_superclass_construct ( ExprList(%O 'Alpha') ))) ;) $ "
       "ExprStmt(_kobs_constructor_done ;) $)"},
      {"Alpha & Beta|   obj = obj@Beta(x);\n",
       "Stmts(ExprStmt(Assign(%O = _kobs_instance) ;) "
       "ExprStmt(Assign(%O = Subsref(_kobs_superclass_implicit_construct ( ExprList(%O 'Alpha') ))) ;) $ "
       "ExprStmt(Assign(obj = Subsref(_kobs_superclass_construct ( ExprList(%O 'Beta' x) ))) ;) $ "
       "ExprStmt(_kobs_constructor_done ;) $)"},
      {"Alpha & Beta|   obj = obj@Alpha(1);\n   obj = obj@Beta(2);\n",
       "Stmts(ExprStmt(Assign(%O = _kobs_instance) ;) "
       "ExprStmt(Assign(%O = Subsref(_kobs_superclass_construct ( ExprList(%O 'Alpha' 1) ))) ;) $ "
       "ExprStmt(Assign(obj = Subsref(_kobs_superclass_construct ( ExprList(%O 'Beta' 2) ))) ;) $ "
       "ExprStmt(_kobs_constructor_done ;) $)"},
      {"Alpha & Beta & Gamma|   disp(obj);\n",
       "Stmts(ExprStmt(Assign(%O = _kobs_instance) ;) "
       "ExprStmt(Assign(%O = Subsref(_kobs_superclass_implicit_construct ( ExprList(%O 'Alpha') ))) ;) $ "
       "ExprStmt(Assign(%O = Subsref(_kobs_superclass_implicit_construct ( ExprList(%O 'Beta') ))) ;) $ "
       "ExprStmt(Assign(obj = Subsref(_kobs_superclass_implicit_construct ( ExprList(%O 'Gamma') ))) ;) $ "
       "ExprStmt(Subsref(disp ( ExprList(obj) )) ;) $ ExprStmt(_kobs_constructor_done ;) $)"},
      {"pkg.Base|   obj = obj@pkg.Base(x);\n",
       "Stmts(ExprStmt(Assign(%O = _kobs_instance) ;) "
       "ExprStmt(Assign(obj = Subsref(_kobs_superclass_construct ( ExprList(%O 'pkg.Base' x) ))) ;) $ "
       "ExprStmt(_kobs_constructor_done ;) $)"},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const std::size_t bar = text.find('|');
    EXPECT_EQ(this->constructor(text.substr(0, bar), text.substr(bar + 1)), c.expected) << c.text;
  }
}

// Errors of the `@` forms and of the superclass pass, with their places.
// The pass raises its errors at once, except a call whose later arguments
// use the object: that error waits for the end of the class.
TYPED_TEST(SuperclassCalls, ErrorsAndTheirPlaces) {
  const Case cases[] = {
      {"Alpha|   obj.p = 1;\n   obj = obj@Alpha(x);\n", "error m_super_ctor_late 5:14 raised"},
      {"Alpha|   obj = obj@Alpha(obj);\n", "error m_super_ctor_late 4:14"},
      {"Alpha|   if x, obj = obj@Alpha(); end\n", "error m_super_ctor_not_top 4:20 raised"},
      {"Alpha|   obj = obj@Alpha(1);\n   obj = obj@Alpha(2);\n", "error m_super_ctor_dup 5:14 raised"},
      {"Alpha|   obj = obj@Other(1);\n", "error m_super_ctor_bad 4:14 raised"},
      {"Alpha|   o = o@Alpha(1);\n", "error m_not_output_name 4:8"},
      {"Alpha|   obj = a(1)@Alpha();\n", "error m_not_output_name 4:13"},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const std::size_t bar = text.find('|');
    EXPECT_EQ(this->constructor(text.substr(0, bar), text.substr(bar + 1)), c.expected) << c.text;
  }
  // The text of the pass's errors is the superclass's name.
  this->constructor("Alpha", "   obj = obj@Other(1);\n");
  const std::string message = this->pending_message();
  EXPECT_NE(message.find("superclass Other that"), std::string::npos) << message;

  const Case in_methods[] = {
      {"  function foo(obj)\n   bar@Base(obj);\n  end\n", "error m_not_current_method 4:4"},
      {"  function foo(obj)\n   a(1)@Base(obj);\n  end\n", "error m_bad_kobs 4:7 raised"},
  };
  for (const Case& c : in_methods) EXPECT_EQ(this->body("Base", c.text, "Foo.foo"), c.expected) << c.text;
  EXPECT_EQ(this->raised_id, "ORVANT:class:InvalidIdBeforeAt");
}

// The generated statements of constructors, as the host may ask about
// them: the instance statement, the done call and the array constructor
// named by a suffix of the class's full name. (Their names cannot be
// written in source, so the statements are built here.)
TYPED_TEST(SuperclassCalls, TheGeneratedStatementsAreRecognised) {
  using Node = _M_parse_tree_T<TypeParam>;
  const std::string source = "classdef Foo\n methods\n  function obj = Foo()\n  end\n end\nend\n";
  ASSERT_NE(this->run(source, "/w/+pkg/+sub/Foo.m"), nullptr);
  auto& p = *this->p;
  const auto id = [&](const char* name) { return p.make_id(widen<TypeParam>(name).c_str(), 1); };
  const auto leaf = [&](std::uint16_t code) { return p.made_up_leaf(code); };
  const auto call = [&](const char* name) { return p.call(widen<TypeParam>(name).c_str(), 1, id("x")); };
  // a.b.c... as the chain of Dot nodes that an expression builds.
  const auto dotted = [&](std::vector<const char*> names) {
    Node chain = id(names[0]);
    for (std::size_t i = 1; i < names.size(); ++i) chain = p.yr3(Dot, chain, leaf(M_DOT), id(names[i]));
    return chain;
  };
  const auto statement = [&](const Node& e) { return p.yr2(ExprStmt, e, leaf(M_SEMI)); };
  const auto assign = [&](const char* target, const Node& e) {
    return statement(p.yr3(Assign, id(target), leaf(M_EQ), e));
  };
  const auto with_arguments = [&](const Node& callee) {
    return p.yr4(Subsref, callee, leaf(M_LRB), p.yr1(ExprList, id("n")), leaf(M_RRB));
  };
  const struct {
    const char* what;
    Node statement;
    bool recognised;
  } cases[] = {
      {"obj = _kobs_instance;", assign("obj", id("_kobs_instance")), true},
      {"x = _kobs_instance;", assign("x", id("_kobs_instance")), false},
      {"_kobs_constructor_done(x);", statement(call("_kobs_constructor_done")), true},
      {"obj = _kobs_constructor_done(x);", assign("obj", call("_kobs_constructor_done")), true},
      {"_kobs_constructor_done;", statement(id("_kobs_constructor_done")), false},
      {"_kobs_instance(x);", statement(call("_kobs_instance")), false},
      {"Foo.newarray(n);", statement(with_arguments(dotted({"Foo", "newarray"}))), true},
      {"obj = sub.Foo.newarray;", assign("obj", dotted({"sub", "Foo", "newarray"})), true},
      {"pkg.sub.Foo.newarray(n);", statement(with_arguments(dotted({"pkg", "sub", "Foo", "newarray"}))), true},
      {"x.pkg.sub.Foo.newarray;", statement(dotted({"x", "pkg", "sub", "Foo", "newarray"})), false},
      {"Bar.newarray;", statement(dotted({"Bar", "newarray"})), false},
      {"pkg.Foo.newarray;", statement(dotted({"pkg", "Foo", "newarray"})), false},
      {"Foo.other(n);", statement(with_arguments(dotted({"Foo", "other"}))), false},
      {"y = 1;", assign("y", id("z")), false},
  };
  for (const auto& c : cases) {
    Node s = c.statement;
    EXPECT_EQ(p.is_call_to_instance_or_done(&s), c.recognised) << c.what;
  }
}

}  // namespace
}  // namespace cdtest
