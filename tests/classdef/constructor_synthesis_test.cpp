// The functions every class file gets: the forwarding function first, a
// synthesised constructor for a class without one, and the completion of a
// written constructor (instance statement, exit calls).

#include <string>
#include <vector>

#include <kobs/catalog_class.h>

#include "tests/classdef/class_fixture.h"

namespace cdtest {
namespace {

using Lines = std::vector<std::string>;

template <class T>
class ConstructorSynthesis : public ClassTest<T> {
 protected:
  // The shape of one function of a class Foo (by its name node's text).
  std::string function(const std::string& source, const std::string& name) {
    const auto* root = this->run(source);
    if (root == nullptr) return "error " + this->error_place(source) + " " + this->raised_id;
    const auto* definition = this->function_named(*root, name);
    return definition ? shape(*definition) : "<no " + name + ">";
  }
  // The shape of the body of Foo's constructor.
  std::string constructor_body(const std::string& source) {
    const auto* root = this->run(source);
    if (root == nullptr) return "error " + this->error_place(source) + " " + this->raised_id;
    const auto* definition = this->function_named(*root, "Foo.Foo");
    return definition ? shape(definition->node.children[5]) : "<no constructor>";
  }
};
TYPED_TEST_SUITE(ConstructorSynthesis, Widths);

TYPED_TEST(ConstructorSynthesis, EveryClassFileStartsWithTheForwardingFunction) {
  const Lines functions = this->functions("classdef Foo\n methods\n  function f(o)\n  end\n end\nend\n");
  ASSERT_EQ(functions.size(), 3u);
  EXPECT_EQ(functions[0],
            "NonExprStmt(ClosedFcnDef(function FcnManyOutputs([ IdList(varargout) ] =) dummy____ "
            "FcnInputs(( IdList(varargin) )) $ "
            "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(CellIndex(varargout { ExprList(Colon(1 : nargout)) }))) ]) "
            "= Subsref(Foo ( ExprList(CellIndex(varargin { ExprList(:) })) ))) ;) $) end))");
}

// A class without a constructor gets one after its methods, declared as
// synthesised; with superclasses it calls each, in reverse source order,
// passing the name as a string.
TYPED_TEST(ConstructorSynthesis, AClassWithoutAConstructorGetsOne) {
  EXPECT_EQ(this->function("classdef Foo\nend\n", "Foo.Foo"),
            "ClosedFcnDef(function FcnOneOutput(obj =) Foo.Foo NoFcnInputs() $ "
            "Stmts(ExprStmt(Assign(obj = _kobs_instance) ;) $ ExprStmt(_kobs_constructor_done ;) $) end)");
  EXPECT_EQ(calls_of("addMethod"),
            Lines{"addMethod | Foo | Foo | Foo.Foo | 0 | 1 | [<null>] | 0 | [] | [obj] | [] | 1"});
  EXPECT_EQ(this->constructor_body("classdef Foo < Alpha & pkg.Beta & Gamma\nend\n"),
            "Stmts(ExprStmt(Assign(obj = _kobs_instance) ;) $ "
            "ExprStmt(Assign(obj = Subsref(_kobs_superclass_implicit_construct ( ExprList(obj 'Gamma') ))) ;) $ "
            "ExprStmt(Assign(obj = Subsref(_kobs_superclass_implicit_construct ( ExprList(obj 'pkg.Beta') ))) ;) $ "
            "ExprStmt(Assign(obj = Subsref(_kobs_superclass_implicit_construct ( ExprList(obj 'Alpha') ))) ;) $ "
            "ExprStmt(_kobs_constructor_done ;) $)");
}

// A written constructor creates the object first and calls the exit
// function before every return, at any depth, and at its end.
TYPED_TEST(ConstructorSynthesis, AWrittenConstructorIsCompleted) {
  EXPECT_EQ(this->constructor_body("classdef Foo\n methods\n  function obj = Foo(x)\n"
                                   "   if x, return, end\n   while x\n    obj.a = 1; return\n   end\n  end\n end\nend\n"),
            "Stmts(ExprStmt(Assign(obj = _kobs_instance) ;) "
            "NonExprStmt(IfStmt(if x Stmts(, Stmts(ExprStmt(_kobs_constructor_done ;) $ $ NonExprStmt(return ,))) "
            "PossibleElseif() NoElse() end) $) "
            "NonExprStmt(WhileStmt(while x Stmts($ ExprStmt(Assign(Dot(obj . a) = 1) ;) "
            "Stmts(ExprStmt(_kobs_constructor_done ;) $ $ NonExprStmt(return $))) end) $) "
            "ExprStmt(_kobs_constructor_done ;) $)");
  EXPECT_EQ(this->constructor_body("classdef Foo\n methods\n  function obj = Foo()\n  end\n end\nend\n"),
            "Stmts(ExprStmt(Assign(obj = _kobs_instance) ;) ExprStmt(_kobs_constructor_done ;) $)");
  // The written constructor is declared as written; nothing is synthesised.
  EXPECT_EQ(calls_of("addMethod"),
            Lines{"addMethod | Foo | Foo | Foo.Foo | 0 | 1 | [<null>] | 0 | [] | [obj] | [] | 0"});
}

// The instance statement stands at the written constructor's `function`,
// or at the class name for a synthesised one; other generated leaves at 0.
TYPED_TEST(ConstructorSynthesis, WhereTheGeneratedStatementsStand) {
  const std::string written = "classdef Foo\n methods\n  function obj = Foo()\n  end\n end\nend\n";
  const std::string synthesised = "classdef Foo\nend\n";
  for (const auto& [source, position] : {std::pair{written, written.find("function")}, std::pair{synthesised, 9ul}}) {
    const auto* root = this->run(source);
    ASSERT_NE(root, nullptr);
    const auto* definition = this->function_named(*root, "Foo.Foo");
    ASSERT_NE(definition, nullptr);
    const auto& body = definition->node.children[5];
    const auto& instance = body.node.children[0].node.children[0];  // Assign [obj, =, _kobs_instance]
    for (int i = 0; i < 3; ++i) EXPECT_EQ(instance.node.children[i].leaf.position, position) << source;
    const auto& exit = body.node.children[body.node.count - 2];
    EXPECT_EQ(exit.node.children[0].leaf.position, 0u);
  }
}

// A superclass that is not a name or a bracket form is refused by the
// catalogue's message.
TYPED_TEST(ConstructorSynthesis, AnImplicitCallNeedsANamedSuperclass) {
  this->parse("1", 2);
  auto& p = *this->p;
  const auto bad = p.call(widen<TypeParam>("f").c_str(), 3, p.yred(ExprList, 0, nullptr));
  EXPECT_EQ(this->template raised([&] { p.gen_super_ctor(bad, widen<TypeParam>("obj").c_str()); }),
            "ORVANT:class:InvalidSuperclassName");
  const auto row = p.yr1(Row, p.make_id(widen<TypeParam>("S").c_str(), 5));
  EXPECT_EQ(shape(p.gen_super_ctor(row, widen<TypeParam>("obj").c_str())),
            "Stmts(ExprStmt(Assign(obj = Subsref(_kobs_superclass_implicit_construct ( ExprList(obj Row(S)) ))) ;) $)");
}

}  // namespace
}  // namespace cdtest
