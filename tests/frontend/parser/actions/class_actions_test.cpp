// The raw trees of class definition files, the class state the actions keep,
// and what the class definition hands the rest of the file.
#include <string>

#include "frontend/parser/actions/class_actions.h"
#include "frontend/parser/actions/file_actions.h"
#include "frontend/tree/expr_text.h"
#include "tests/frontend/parser/actions/fixture.h"

namespace actest {
namespace {

namespace ids = ORVANT::legacy_two_part;

template <class T>
class ClassActions : public ActionTest<T> {
 protected:
  using Node = _M_parse_tree_T<T>;
  // The raw head and the section nest of a class file as text.
  std::string head(const std::string& source) { return tree_text(this->unprocessed_class(source).raw_head); }
  std::string sections(const std::string& source) {
    return tree_text(this->unprocessed_class(source).raw_sections);
  }
  // The names of the functions a class file hands over, in order.
  std::string function_names(const Node& root) {
    std::string names;
    const Node& list = root.node.children[0];
    for (int i = 0; i < list.node.count; ++i) {
      const Node& statement = list.node.children[i];
      if (!statement.is_list_of(NonExprStmt)) continue;
      if (!names.empty()) names += ' ';
      names += tree_text(statement.node.children[0].node.children[2]);
    }
    return names;
  }
};
TYPED_TEST_SUITE(ClassActions, Widths);

TYPED_TEST(ClassActions, HeadsWithAttributesAndSuperclasses) {
  EXPECT_EQ(this->head("classdef A\nend\n"), "Colon(classdef AvPairs() A)");
  EXPECT_EQ(this->head("classdef A < B & C & D\nend\n"), "Colon(classdef AvPairs() Lt(A And(And(B C) D)))");
  EXPECT_EQ(this->head("classdef (Sealed, B = 1, ~D) pkg.A < handle\nend\n"),
            "Colon(classdef AvPairs(AvPairs(AvPairs(Sealed) , B = 1) , ~ D) Lt(pkg.A handle))");
  EXPECT_EQ(this->head("classdef (Abstract) A % comment\nend\n"), "Colon(classdef AvPairs(Abstract) A)");
  EXPECT_EQ(this->head("classdef ->pkg.Meta (Hidden = true) A\nend\n"),
            "Colon(classdef - pkg.Meta AvPairs(Hidden true) A)");
}

TYPED_TEST(ClassActions, SuperclassesAreStashedFromTheRight) {
  this->parsed("classdef A < pkg.B & C & D\nend\n", 0);
  const auto& state = this->p->class_state;
  ASSERT_EQ(state.nsupers, 3);
  EXPECT_EQ(tree_text(state.supers[0]), "D");
  EXPECT_EQ(tree_text(state.supers[1]), "C");
  EXPECT_EQ(tree_text(state.supers[2]), "pkg.B");
  this->parsed("classdef A\nend\n", 0);
  EXPECT_EQ(this->p->class_state.nsupers, 0);
  EXPECT_EQ(this->p->class_state.supers, nullptr);
}

TYPED_TEST(ClassActions, PropertiesEventsAndEnumerations) {
  EXPECT_EQ(this->sections("classdef A\n properties (Access = private)\n p1 = [1 2]; % doc\n p2\n end\nend\n"),
            "ClassSections(ClassSections() Properties(AvPairs(Access private) "
            "PropList(PropList(PropList() p1 Matrix([ ArrayBody(Row(1 2)) ])) p2)))");
  EXPECT_EQ(this->sections("classdef A\n properties\n x@double\n end\nend\n"),
            "ClassSections(ClassSections() Properties(AvPairs() PropList(PropList() Filter(x IdSeq(double)))))");
  EXPECT_EQ(this->sections("classdef A\n events\n E1\n E2(ListenerClass)\n end\nend\n"),
            "ClassSections(ClassSections() Events(AvPairs() "
            "EventList(EventList(EventList() E1 \n) E2 ( ListenerClass ))))");
  EXPECT_EQ(this->sections("classdef C\n enumeration\n Red (1, 0, 0)\n Green ()\n Blue\n end\nend\n"),
            "ClassSections(ClassSections() Enumeration(AvPairs() "
            "EnumList(EnumList(EnumList(EnumList() Red ExprList(ExprList(ExprList(1) 0) 0)) Green) Blue)))");
}

TYPED_TEST(ClassActions, MethodSignaturesWithoutABody) {
  EXPECT_EQ(this->sections("classdef A\n methods (Static)\n r = m(a, b)\n n\n end\nend\n"),
            "ClassSections(ClassSections() Methods(AvPairs(Static) "
            "MethList(MethList(MethList() ClosedFcnDef(FcnOneOutput(r =) m FcnInputs(( IdList(a b) )))) "
            "ClosedFcnDef(FcnNoOutputs() n NoFcnInputs()))))");
}

// The class hands over its methods with a body (each block's methods last
// to first, named by their qualified names), after the forwarding function
// that every class file gets; the local functions after the class follow.
// Typed arguments have become plain names.
TYPED_TEST(ClassActions, TheClassHandsOverItsMethodDefinitions) {
  const std::string source =
      "classdef (Sealed) Account < handle\n"
      "  properties\n    Balance = 0\n  end\n"
      "  events\n    Low\n  end\n"
      "  methods\n"
      "    function obj = Account(b)\n      obj.Balance = b;\n    end\n"
      "    function deposit(obj, x@double)\n      obj.Balance = obj.Balance + x;\n    end\n"
      "    r = report(obj)\n"
      "  end\n"
      "end\n"
      "function helper()\nend\n";
  const auto* root = this->parse(source, 0, "/work/Account.m");
  ASSERT_NE(root, nullptr) << this->pending_name();
  EXPECT_FALSE(this->p->is_a_script());
  ASSERT_EQ(root->node.kind, FileGoal);
  EXPECT_EQ(this->function_names(*root), "dummy____ Account.deposit Account.Account helper");
  const auto& deposit = root->node.children[0].node.children[1].node.children[0];
  EXPECT_EQ(tree_text(deposit.node.children[3]), "FcnInputs(( IdList(obj x) ))");
  // The state of the class ends with its definition.
  EXPECT_EQ(this->p->class_name_text(), nullptr);
  EXPECT_FALSE(this->p->class_context());
}

TYPED_TEST(ClassActions, AClassWithoutMethodsGetsOnlyItsGeneratedFunctions) {
  const auto& root = this->parsed("classdef A\n properties\n p\n end\nend\n", 0);
  EXPECT_EQ(this->function_names(root), "dummy____ A.A");
}

// Outside a method body the grammar leaves name@Super at an At node for
// class processing; a function handle stays one.
TYPED_TEST(ClassActions, SuperclassFormsInsideAClassStayAtNodes) {
  const std::string text = this->sections(
      "classdef B < A\n methods\n function obj = B(x)\n obj = obj@A(x);\n end\n"
      " function m(obj)\n m@A(obj); h = @sin;\n end\n end\nend\n");
  EXPECT_NE(text.find("ExprStmt(Assign(obj = At(obj A ExprList(x))) ;)"), std::string::npos) << text;
  EXPECT_NE(text.find("ExprStmt(At(m A ExprList(obj)) ;)"), std::string::npos) << text;
  EXPECT_NE(text.find("Assign(h = At(@ sin))"), std::string::npos) << text;
}

TYPED_TEST(ClassActions, ClassStateNeverOutlivesAFailedParse) {
  // Fails inside the class: its name and the class context were set.
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>(
      "classdef A\n methods\n function f(x@double)\n y = x@B;\n", 0, 12));
  EXPECT_NE(this->p->class_name_text(), nullptr);
  EXPECT_EQ(this->parse("classdef A < B\n methods\n", 0), nullptr);  // fails too, after stashing B
  EXPECT_EQ(this->p->class_state.nsupers, 1);
  // An ordinary file next: no At node, and no filter accepted.
  EXPECT_EQ(this->stmts("y = x@B;"),
            "Stmts(ExprStmt(Assign(y = Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( ExprList(x B) ))) "
            "))) ;))");
  EXPECT_EQ(this->p->class_state.nsupers, 0);
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("classdef A\n methods\n", 0, 12));
  EXPECT_TRUE(this->template fails_with<ids::m_no_filter>("function f(x@double)\nend\n", 0, 12));
}

// A dotted method name is Dot [first identifier, rest of the name] without
// its dot; the rest nests as FunctionName builds it. It rebuilds as one text.
TYPED_TEST(ClassActions, DottedMethodNamesAreTheFirstIdentifierAndTheRest) {
  const auto& state = this->unprocessed_class(
      "classdef A\n methods\n function v = get.Prop(o)\n v = 1;\n end\n"
      " function set.a.b(o, v)\n end\n end\nend\n");
  // ClassSections [ClassSections [], Methods [attributes, list]], the list
  // MethList [MethList [MethList [], get.Prop], set.a.b], each method a
  // NonExprStmt around its definition.
  const auto& list = state.raw_sections.node.children[1].node.children[1];
  const _M_parse_tree_T<TypeParam>* definitions[2] = {&list.node.children[0].node.children[1].node.children[0],
                                                      &list.node.children[1].node.children[0]};
  const struct {
    const char* tree;
    const char* text;
  } names[] = {{"Dot(get Prop)", "get.Prop"}, {"Dot(set Dot(a . b))", "set.a.b"}};
  for (int i = 0; i < 2; ++i) {
    const auto& name = definitions[i]->node.children[2];
    EXPECT_EQ(tree_text(name), names[i].tree);
    TypeParam buffer[32];
    _M_parse_tree_T<TypeParam> last;
    const int n = expr_text::dot_string(&last, &name, buffer, 32, 0);
    EXPECT_EQ(narrow(buffer, n < 0 ? 0 : n), names[i].text);
  }
}

// The method name word: a function definition inside a class names the
// method (the method's own header comes before the functions nested in it,
// so a nested one does not replace it); the methods list clears it when it
// takes the method; outside a class nothing is set.
TYPED_TEST(ClassActions, FunctionDefinitionsInAClassSetTheMethodName) {
  using Node = _M_parse_tree_T<TypeParam>;
  auto& p = *this->p;
  this->parse("1", 2);
  const auto id = [&](const char* text) { return p.make_id(widen<TypeParam>(text).c_str(), 1); };
  const auto definition = [&](const Node& name) {
    Node rhs[6] = {p.made_up_leaf(M_FUNCTION_TOKEN), p.yr1(FcnNoOutputs, name), p.made_up_leaf(M_EMPTYTOKEN),
                   p.yred(NoFcnInputs, 0, nullptr), p.made_up_leaf(M_EOL), p.yred(Stmts, 0, nullptr)};
    Node result = rhs[0];
    m_automaton::Step step;
    EXPECT_TRUE(m_actions::file_action(p, 22, rhs, 6, result, step));
    return result;
  };
  const auto method_name = [&] {
    const TypeParam* name = p.class_state.method_name;
    return name ? narrow(name, std::char_traits<TypeParam>::length(name)) : std::string("<none>");
  };

  definition(id("helper"));
  EXPECT_EQ(method_name(), "<none>");
  p.class_name_text() = p.namehash_add(widen<TypeParam>("A").c_str());
  const Node method = definition(p.yr2(Dot, id("get"), id("Prop")));
  EXPECT_EQ(method_name(), "get.Prop");
  definition(id("nested"));
  EXPECT_EQ(method_name(), "get.Prop");
  Node rhs[2] = {p.yred(MethList, 0, nullptr), p.yr1(NonExprStmt, method)};
  Node result = rhs[0];
  m_automaton::Step step;
  ASSERT_TRUE(m_actions::class_rule(p, 89, rhs, 2, result, step));
  EXPECT_EQ(method_name(), "<none>");
}

}  // namespace
}  // namespace actest
