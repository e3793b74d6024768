// More M code as people write it: old-style files with no blanks after
// keywords and comments glued to them, dense numerical expressions, command
// syntax next to the expressions it resembles, strings and comments that
// hold comment and continuation marks, and stray separators. Each text
// parses as a whole file through the real parser, in both widths.
#include <cstddef>
#include <string>

#include "tests/frontend/parser/actions/fixture.h"

namespace actest {
namespace {

template <class T>
class RealCodeMore : public FileTreeTest<T> {};
TYPED_TEST_SUITE(RealCodeMore, Widths);

// Old-style code: parentheses glued to keywords, statements glued to the
// closing parenthesis of a condition, comments glued to `end`, `else` and
// loop heads, `return` after a statement on the same line, `end;` and
// `end,` after blocks, a header ended by `;` or continued over lines.
TYPED_TEST(RealCodeMore, OldStyleCodeWithNoBlanksAfterKeywords) {
  const TreeCase cases[] = {
      {"if(x)\n  y=1;\nend%if\n",
       "Stmts(NonExprStmt(IfStmt(if ParenExpr(( x )) Stmts(\n ExprStmt(Assign(y = 1) ;) \n) PossibleElseif() NoElse() end) \n))"},
      {"while(k<n)s=s+1;end\n",
       "Stmts(NonExprStmt(WhileStmt(while ParenExpr(( Lt(k < n) )) Stmts(ExprStmt(Assign(s = Add(s + 1)) ;)) end) \n))"},
      {"if(nargin<2)b=0;end\n",
       "Stmts(NonExprStmt(IfStmt(if ParenExpr(( Lt(nargin < 2) )) Stmts(ExprStmt(Assign(b = 0) ;)) PossibleElseif() NoElse() end) \n))"},
      {"if~isempty(x),y=1;end\n",
       "Stmts(NonExprStmt(IfStmt(if Not(~ Subsref(isempty ( ExprList(x) ))) Stmts(, ExprStmt(Assign(y = 1) ;)) PossibleElseif() NoElse() end) \n))"},
      {"if x\n  a=1;\nelse%other\n  a=2;\nend\n",
       "Stmts(NonExprStmt(IfStmt(if x Stmts(\n ExprStmt(Assign(a = 1) ;) \n) PossibleElseif() Else(else Stmts(\n ExprStmt(Assign(a = 2) ;) \n)) end) \n))"},
      {"for k=1:n%each\nend\n",
       "Stmts(NonExprStmt(ForStmt(for k = Colon(1 : n) Stmts(\n) end) \n))"},
      {"switch(lower(opt))\ncase{'a','b'}\nx=1;\ncase'c'\nx=2;\nend\n",
       "Stmts(NonExprStmt(SwitchStmt(switch ParenExpr(( Subsref(lower ( ExprList(opt) )) )) Cases(Case(case CellArray({ ArrayBody(Row('a' 'b')) }) \n Stmts(ExprStmt(Assign(x = 1) ;) \n)) Case(case 'c' \n Stmts(ExprStmt(Assign(x = 2) ;) \n))) NoOtherwise() end) \n))"},
      {"if k==0\n  y=zeros(size(x));return\nelseif(k<0)\n  y=-x;\nend\n",
       "Stmts(NonExprStmt(IfStmt(if Eq(k == 0) Stmts(\n ExprStmt(Assign(y = Subsref(zeros ( ExprList(Subsref(size ( ExprList(x) ))) ))) ;) NonExprStmt(return \n)) PossibleElseif(ElseifStmt(elseif ParenExpr(( Lt(k < 0) )) Stmts(\n ExprStmt(Assign(y = UnaryMinus(- x)) ;) \n))) NoElse() end) \n))"},
      {"try%c\n  x=1;\ncatch ME%c\n  y=2;\nend%c\n",
       "Stmts(NonExprStmt(TryStmt(try Stmts(\n ExprStmt(Assign(x = 1) ;) \n) CatchE(catch ME \n Stmts(ExprStmt(Assign(y = 2) ;) \n)) end) \n))"},
      {"if x\n  y = 1;\nend;\nfor k = 1:3\nend, z = 2;\n",
       "Stmts(NonExprStmt(IfStmt(if x Stmts(\n ExprStmt(Assign(y = 1) ;) \n) PossibleElseif() NoElse() end) ;) \n NonExprStmt(ForStmt(for k = Colon(1 : 3) Stmts(\n) end) ,) ExprStmt(Assign(z = 2) ;) \n)"},
      {"function f;\nend\n",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnNoOutputs() f NoFcnInputs() ; Stmts(\n) end)))"},
      {"function ...\n  r = f(x)\nr = x;\nend\n",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnOneOutput(r =) f FcnInputs(( IdList(x) )) \n Stmts(ExprStmt(Assign(r = x) ;) \n) end)))"},
  };
  this->expect_trees(cases);
}

// Dense numerical code: signed exponents, transposes among powers and
// products, chains of indexing, fields and handles, and the spacing rules
// inside brackets (a dot that starts a number, an operator glued to its
// right operand, a quote after a blank, a parenthesis after a blank).
TYPED_TEST(RealCodeMore, DenseNumericalExpressions) {
  const TreeCase cases[] = {
      {"y = x.^-1;",
       "Stmts(ExprStmt(Assign(y = DotPower(x .^ MinusExponent(- 1))) ;))"},
      {"y = a.^b';",
       "Stmts(ExprStmt(Assign(y = Transpose(DotPower(a .^ b) ')) ;))"},
      {"y = -a' + a.'*b;",
       "Stmts(ExprStmt(Assign(y = Add(UnaryMinus(- Transpose(a ')) + Mul(DotTranspose(a .') * b))) ;))"},
      {"C = [A;B]';",
       "Stmts(ExprStmt(Assign(C = Transpose(Matrix([ ArrayBody(Row(A) Row(B)) ]) ')) ;))"},
      {"y = x(~mask);",
       "Stmts(ExprStmt(Assign(y = Subsref(x ( ExprList(Not(~ mask)) ))) ;))"},
      {"z = a(1).b{2}.c(3);",
       "Stmts(ExprStmt(Assign(z = Subsref(Dot(CellIndex(Dot(Subsref(a ( ExprList(1) )) . b) { ExprList(2) }) . c) ( ExprList(3) ))) ;))"},
      {"v = s.(name)(k);",
       "Stmts(ExprStmt(Assign(v = Subsref(DotParen(s . ( name )) ( ExprList(k) ))) ;))"},
      {"h = @obj.method; g = @pkg.sub.f;",
       "Stmts(ExprStmt(Assign(h = At(@ Dot(obj . method))) ;) ExprStmt(Assign(g = At(@ Dot(Dot(pkg . sub) . f))) ;))"},
      {"y = eye(3)(:, 1);",
       "Stmts(ExprStmt(Assign(y = Subsref(Subsref(eye ( ExprList(3) )) ( ExprList(: 1) ))) ;))"},
      {"y = x(end');",
       "Stmts(ExprStmt(Assign(y = Subsref(x ( ExprList(Transpose(end ')) ))) ;))"},
      {"x = [1 .5 a .5];",
       "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(1 .5 a .5)) ])) ;))"},
      {"x = [1 ./2 a .*b];",
       "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(DotDiv(1 ./ 2) DotMul(a .* b))) ])) ;))"},
      {"x = [1 +2i a' +b' a'+b'];",
       "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(1 UnaryPlus(+ 2i) Transpose(a ') UnaryPlus(+ Transpose(b ')) Add(Transpose(a ') + Transpose(b ')))) ])) ;))"},
      {"z = [x ' y'];",
       "Stmts(ExprStmt(Assign(z = Matrix([ ArrayBody(Row(x ' y')) ])) ;))"},
      {"z = [a (1) -a (2)];",
       "Stmts(ExprStmt(Assign(z = Matrix([ ArrayBody(Row(a ParenExpr(( 1 )) UnaryMinus(- a) ParenExpr(( 2 )))) ])) ;))"},
      {"v = [x (1)-x(2)];",
       "Stmts(ExprStmt(Assign(v = Matrix([ ArrayBody(Row(x Sub(ParenExpr(( 1 )) - Subsref(x ( ExprList(2) ))))) ])) ;))"},
      {"v = [1 - 2 -3 + 4];",
       "Stmts(ExprStmt(Assign(v = Matrix([ ArrayBody(Row(Sub(1 - 2) Add(UnaryMinus(- 3) + 4))) ])) ;))"},
      {"v = [a...\n    -b];",
       "Stmts(ExprStmt(Assign(v = Matrix([ ArrayBody(Row(a UnaryMinus(- b))) ])) ;))"},
      {"J = [ -y(2)*x(1)  x(2)^2\n      1          -1     ];",
       "Stmts(ExprStmt(Assign(J = Matrix([ ArrayBody(Row(Mul(UnaryMinus(- Subsref(y ( ExprList(2) ))) * Subsref(x ( ExprList(1) ))) Power(Subsref(x ( ExprList(2) )) ^ 2)) Row(1 UnaryMinus(- 1))) ])) ;))"},
      {"y = a(b(end), c{end}(1:end));",
       "Stmts(ExprStmt(Assign(y = Subsref(a ( ExprList(Subsref(b ( ExprList(end) )) Subsref(CellIndex(c { ExprList(end) }) ( ExprList(Colon(1 : end)) ))) ))) ;))"},
      {"y = x({end});",
       "Stmts(ExprStmt(Assign(y = Subsref(x ( ExprList(CellArray({ ArrayBody(Row(end)) })) ))) ;))"},
      {"[a(1:2).b] = deal('x', 'y');",
       "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(Dot(Subsref(a ( ExprList(Colon(1 : 2)) )) . b))) ]) = Subsref(deal ( ExprList('x' 'y') ))) ;))"},
      {"x = 1:.1:2;",
       "Stmts(ExprStmt(Assign(x = Colon3(1 : .1 : 2)) ;))"},
      {"y = x(end:-.5:1);",
       "Stmts(ExprStmt(Assign(y = Subsref(x ( ExprList(Colon3(end : UnaryMinus(- .5) : 1)) ))) ;))"},
      {"b = 1.:2.;",
       "Stmts(ExprStmt(Assign(b = Colon(1. : 2.)) ;))"},
      {"p = [a./.5 b.*.5 .5'];",
       "Stmts(ExprStmt(Assign(p = Matrix([ ArrayBody(Row(DotDiv(a ./ .5) DotMul(b .* .5) Transpose(.5 '))) ])) ;))"},
  };
  this->expect_trees(cases);
}

// Signs and transposes in brackets over several lines: a continuation is
// white space, a line end a row break (also in brackets inside a call), and
// a comment after the continuation changes nothing.
TYPED_TEST(RealCodeMore, SignsAndTransposesInBracketsOverSeveralLines) {
  const TreeCase cases[] = {
      {"M = [ a' ...  % first\n     -b' ...  % second\n      c'];",
       "Stmts(ExprStmt(Assign(M = Matrix([ ArrayBody(Row(Transpose(a ') UnaryMinus(- Transpose(b ')) Transpose(c '))) ])) ;))"},
      {"M = [ a' - ...\n      b'];",
       "Stmts(ExprStmt(Assign(M = Matrix([ ArrayBody(Row(Sub(Transpose(a ') - Transpose(b ')))) ])) ;))"},
      {"M = [ a' ...\n      - b'];",
       "Stmts(ExprStmt(Assign(M = Matrix([ ArrayBody(Row(Sub(Transpose(a ') - Transpose(b ')))) ])) ;))"},
      {"v = [x' % comment\n     -y']';",
       "Stmts(ExprStmt(Assign(v = Transpose(Matrix([ ArrayBody(Row(Transpose(x ')) Row(UnaryMinus(- Transpose(y ')))) ]) ')) ;))"},
      {"v = [ -x' ; ...\n      +y' ];",
       "Stmts(ExprStmt(Assign(v = Matrix([ ArrayBody(Row(UnaryMinus(- Transpose(x '))) Row(UnaryPlus(+ Transpose(y ')))) ])) ;))"},
      {"v = [1 2]' ...\n    - [3 4]';",
       "Stmts(ExprStmt(Assign(v = Sub(Transpose(Matrix([ ArrayBody(Row(1 2)) ]) ') - Transpose(Matrix([ ArrayBody(Row(3 4)) ]) '))) ;))"},
      {"x = f([1 2\n3 4]);",
       "Stmts(ExprStmt(Assign(x = Subsref(f ( ExprList(Matrix([ ArrayBody(Row(1 2) Row(3 4)) ])) ))) ;))"},
      {"s = struct('a', {{1, 2\n  3, 4}});",
       "Stmts(ExprStmt(Assign(s = Subsref(struct ( ExprList('a' CellArray({ ArrayBody(Row(CellArray({ ArrayBody(Row(1 2) Row(3 4)) }))) })) ))) ;))"},
      {"set(h, 'XData', [x(:)' ...\n                 fliplr(x(:)')]);",
       "Stmts(ExprStmt(Subsref(set ( ExprList(h 'XData' Matrix([ ArrayBody(Row(Transpose(Subsref(x ( ExprList(:) )) ') Subsref(fliplr ( ExprList(Transpose(Subsref(x ( ExprList(:) )) ')) )))) ])) )) ;))"},
  };
  this->expect_trees(cases);
}

// A name, a blank and an operator glued to what follows is a command; with
// blanks on both sides, or with an operator that is never a command word's
// start (a sign before a number, `^`, `&` glued to the name), it stays an
// expression. Command words may be keywords, and a command ends at a
// separator or a comment, also in the bodies of one-line blocks.
TYPED_TEST(RealCodeMore, CommandSyntaxNextToLookAlikeExpressions) {
  const TreeCase cases[] = {
      {"disp -x\n",
       "Stmts(CommandDual(disp DualParameters(-x) \n))"},
      {"disp - x\n",
       "Stmts(ExprStmt(Sub(disp - x) \n))"},
      {"x -1\n",
       "Stmts(ExprStmt(Sub(x - 1) \n))"},
      {"x ~=y\n",
       "Stmts(CommandDual(x DualParameters(~=y) \n))"},
      {"x ~= y\n",
       "Stmts(ExprStmt(Ne(x ~= y) \n))"},
      {"x& y\n",
       "Stmts(ExprStmt(And(x & y) \n))"},
      {"x &&y\n",
       "Stmts(CommandDual(x DualParameters(&&y) \n))"},
      {"x .5\n",
       "Stmts(CommandDual(x DualParameters(.5) \n))"},
      {"x .*y\n",
       "Stmts(CommandDual(x DualParameters(.*y) \n))"},
      {"x .* y\n",
       "Stmts(ExprStmt(DotMul(x .* y) \n))"},
      {"x ^2\n",
       "Stmts(ExprStmt(Power(x ^ 2) \n))"},
      {"x [y]\n",
       "Stmts(CommandDual(x DualParameters([y]) \n))"},
      {"clear global x y\n",
       "Stmts(CommandDual(clear DualParameters(global x y) \n))"},
      {"help for\n",
       "Stmts(CommandDual(help DualParameters(for) \n))"},
      {"which end\n",
       "Stmts(CommandDual(which DualParameters(end) \n))"},
      {"disp a,b\n",
       "Stmts(CommandDual(disp DualParameters(a) ,) ExprStmt(b \n))"},
      {"disp a;b\n",
       "Stmts(CommandDual(disp DualParameters(a) ;) ExprStmt(b \n))"},
      {"disp a%b\n",
       "Stmts(CommandDual(disp DualParameters(a) \n))"},
      {"import pkg.sub.*\n",
       "Stmts(CommandDual(import DualParameters(pkg.sub.*) \n))"},
      {"warning off demo:singularMatrix\n",
       "Stmts(CommandDual(warning DualParameters(off demo:singularMatrix) \n))"},
      {"drawnow limitrate\n",
       "Stmts(CommandDual(drawnow DualParameters(limitrate) \n))"},
      {"tic\nx = toc;\n",
       "Stmts(ExprStmt(tic \n) ExprStmt(Assign(x = toc) ;) \n)"},
      {"if x; warning off; end\n",
       "Stmts(NonExprStmt(IfStmt(if x Stmts(; CommandDual(warning DualParameters(off) ;)) PossibleElseif() NoElse() end) \n))"},
      {"if x, else hold off, end\n",
       "Stmts(NonExprStmt(IfStmt(if x Stmts(,) PossibleElseif() Else(else Stmts(CommandDual(hold DualParameters(off) ,))) end) \n))"},
      {"switch x\n  otherwise hold on\nend\n",
       "Stmts(NonExprStmt(SwitchStmt(switch x Cases() Otherwise(otherwise Stmts(CommandDual(hold DualParameters(on) \n))) end) \n))"},
      {"while true, pause 0.1, end\n",
       "Stmts(NonExprStmt(WhileStmt(while true Stmts(, CommandDual(pause DualParameters(0.1) ,)) end) \n))"},
  };
  this->expect_trees(cases);
}

// Comment and continuation marks inside strings and comments mark nothing;
// a block comment opens only on a line of its own (blanks and tabs around
// allowed), and a closing mark outside one is a plain comment.
TYPED_TEST(RealCodeMore, StringsAndCommentsHoldingCommentMarks) {
  const TreeCase cases[] = {
      {"x='%{';\ny=2;\n",
       "Stmts(ExprStmt(Assign(x = '%{') ;) \n ExprStmt(Assign(y = 2) ;) \n)"},
      {"x = 1; %{ not an opener\ny = 2;\n",
       "Stmts(ExprStmt(Assign(x = 1) ;) \n ExprStmt(Assign(y = 2) ;) \n)"},
      {"%{   \nx = 1;\n%}  \ny = 2;\n",
       "Stmts(ExprStmt(Assign(y = 2) ;) \n)"},
      {"%{\t\nx = 1;\n\t%}\t\ny = 2;\n",
       "Stmts(ExprStmt(Assign(y = 2) ;) \n)"},
      {"%%{\nx = 1;\n%%}\n",
       "Stmts(ExprStmt(Assign(x = 1) ;) \n \n)"},
      {"x = 1;\n  %}\ny = 2;\n",
       "Stmts(ExprStmt(Assign(x = 1) ;) \n \n ExprStmt(Assign(y = 2) ;) \n)"},
      {"s = 'a...b'; t = 'It''s %d%%\\n';\n",
       "Stmts(ExprStmt(Assign(s = 'a...b') ;) ExprStmt(Assign(t = 'It''s %d%%\\n') ;) \n)"},
      {"t = regexp(s, '^\\s*(\\w+)\\s*=\\s*(.*?)\\s*$', 'tokens', 'once');\n",
       "Stmts(ExprStmt(Assign(t = Subsref(regexp ( ExprList(s '^\\s*(\\w+)\\s*=\\s*(.*?)\\s*$' 'tokens' 'once') ))) ;) \n)"},
      {"error('pkg:fn:badInput', ...\n      'Input must be %s, got %s.', 'double', class(x));\n",
       "Stmts(ExprStmt(Subsref(error ( ExprList('pkg:fn:badInput' 'Input must be %s, got %s.' 'double' Subsref(class ( ExprList(x) ))) )) ;) \n)"},
      {"x = 1; % it's '%{'\ny = 2;\n",
       "Stmts(ExprStmt(Assign(x = 1) ;) \n ExprStmt(Assign(y = 2) ;) \n)"},
      {"c = {'%' '%%' '%{' '%}' '...' '\\' '\\\\'};\n",
       "Stmts(ExprStmt(Assign(c = CellArray({ ArrayBody(Row('%' '%%' '%{' '%}' '...' '\\' '\\\\')) })) ;) \n)"},
  };
  this->expect_trees(cases);
}

// Stray separators are empty statements, after headers as after statements.
TYPED_TEST(RealCodeMore, StraySeparatorsAreEmptyStatements) {
  const TreeCase cases[] = {
      {"x = 1;;\n",
       "Stmts(ExprStmt(Assign(x = 1) ;) ; \n)"},
      {";x = 1;,\n",
       "Stmts(; ExprStmt(Assign(x = 1) ;) , \n)"},
      {"if x,, end\n",
       "Stmts(NonExprStmt(IfStmt(if x Stmts(, ,) PossibleElseif() NoElse() end) \n))"},
      {"switch x;\n  case 1;\n    y = 1;\n  case 2,\n    y = 2;\nend\n",
       "Stmts(NonExprStmt(SwitchStmt(switch x Cases(Case(case 1 ; Stmts(\n ExprStmt(Assign(y = 1) ;) \n)) Case(case 2 , Stmts(\n ExprStmt(Assign(y = 2) ;) \n))) NoOtherwise() end) \n))"},
      {"global a, global b\n",
       "Stmts(NonExprStmt(Global(global IdSeq(a)) ,) NonExprStmt(Global(global IdSeq(b)) \n))"},
  };
  this->expect_trees(cases);
}

// Members of events and enumeration blocks listed on one line, separated by
// commas or ended by semicolons, with attributes on the block.
TYPED_TEST(RealCodeMore, EventAndEnumerationMembersOnOneLine) {
  const std::string source =
      "classdef Mode < handle\n"
      "    enumeration\n"
      "        Off, Slow, Fast\n"
      "    end\n"
      "    events (NotifyAccess = protected, ListenAccess = public)\n"
      "        Started, Stopped\n"
      "    end\n"
      "    events\n"
      "        Paused; Resumed;\n"
      "    end\n"
      "end\n";
  // A first pair drops its `=`; later pairs keep their `,` and `=`.
  EXPECT_EQ(tree_text(this->unprocessed_class(source).raw_sections),
            "ClassSections(ClassSections(ClassSections(ClassSections() "
            "Enumeration(AvPairs() EnumList(EnumList(EnumList(EnumList() Off) Slow) Fast))) "
            "Events(AvPairs(AvPairs(NotifyAccess protected) , ListenAccess = public) "
            "EventList(EventList(EventList() Started ,) Stopped \n))) "
            "Events(AvPairs() EventList(EventList(EventList() Paused ;) Resumed ;)))");
}

// A property default may run over lines inside its brackets with no
// continuation; each line is a row.
TYPED_TEST(RealCodeMore, PropertyDefaultsOverLinesInsideBrackets) {
  const std::string source =
      "classdef A\n"
      "    properties\n"
      "        Table = [1 2\n"
      "                 3 4];\n"
      "        Names = {'a'\n"
      "                 'b'};\n"
      "    end\n"
      "end\n";
  this->parsed(source, 0);
  EXPECT_EQ(tree_text(this->p->class_state.raw_sections),
            "ClassSections(ClassSections() Properties(AvPairs() PropList(PropList(PropList() "
            "Table Matrix([ ArrayBody(Row(1 2) Row(3 4)) ])) Names CellArray({ ArrayBody(Row('a') Row('b')) }))))");
}

// Mistakes and constructs of other versions of the language stop with their
// message at the place they are made.
TYPED_TEST(RealCodeMore, MistakesStopWhereTheyAreMade) {
  const ErrorCase cases[] = {
      {"x = 1;\nfunction y = f(x)\ny = x;\nend\n", "m_illegal_function_definition 2:1"},
      {"z = [1 2 3](2);", "m_improper_grouping 1:12"},
      {"s = \"text\";", "m_illegal_character 1:5"},
      {"y = [f () g ()];", "m_improper_grouping 1:9"},
      {"x = 1; classdef A\nend\n", "m_illegal_reserved_keyword_usage 1:8"},
      {"classdef = 1;", "m_invalid_lhs_of_assignment 1:10"},
      {"if x = 1\n  y = 2;\nend\n", "m_invalid_lhs_of_assignment 1:6"},
      {"c = {1, 2];", "m_improper_grouping 1:10"},
      {"x = 'it's';", "m_missing_operator 1:9"},
      {"case 1\n", "m_illegal_reserved_keyword_usage 1:1"},
      {"if x\n  function g\n  end\nend\n", "m_illegal_function_definition 2:3"},
      {"x = 1 +\ny = 2;", "m_unexpected_sep 1:8"},
  };
  this->expect_errors(cases);
}

// A number may end in a dot; a dotted operator after it (`1../x` is `1.`
// and `./`) is an operator, not the start of a continuation.
TYPED_TEST(RealCodeMore, NumberEndingInADotBeforeADottedOperator) {
  const TreeCase cases[] = {
      {"y = 1../x;", "Stmts(ExprStmt(Assign(y = DotDiv(1. ./ x)) ;))"},
      {"z = 2..^k;", "Stmts(ExprStmt(Assign(z = DotPower(2. .^ k)) ;))"},
      {"w = [1../x 2];", "Stmts(ExprStmt(Assign(w = Matrix([ ArrayBody(Row(DotDiv(1. ./ x) 2)) ])) ;))"},
  };
  this->expect_trees(cases);
}

// A lone carriage return (files saved with old Mac line ends) ends a line
// as LF and CR LF do; the location of an error already counts it as one.
TYPED_TEST(RealCodeMore, LoneCarriageReturnEndsALine) {
  const TreeCase cases[] = {
      {"x = 1 % c\ry = 2;\r", "Stmts(ExprStmt(Assign(x = 1) \n) ExprStmt(Assign(y = 2) ;) \n)"},
      {"x = 1\ry = 2\r", "Stmts(ExprStmt(Assign(x = 1) \n) ExprStmt(Assign(y = 2) \n))"},
      {"a = [1 2\r3 4];\r", "Stmts(ExprStmt(Assign(a = Matrix([ ArrayBody(Row(1 2) Row(3 4)) ])) ;) \n)"},
  };
  this->expect_trees(cases);
}

// Lines commented out by a block comment inside a continued array: the
// element after the block continues the row as it does when indented.
TYPED_TEST(RealCodeMore, BlockCommentAfterAContinuationInAnArray) {
  const TreeCase cases[] = {
      {"x = [1 2 ...\n%{\n3 4\n%}\n5];", "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(1 2 5)) ])) ;))"},
      {"x = [1 2 ...\n%{\n3 4\n%}\n  5];", "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(1 2 5)) ])) ;))"},
  };
  this->expect_trees(cases);
}

}  // namespace
}  // namespace actest
