// M code as people write it: scripts, callbacks, numerical code, string and
// cell handling, command syntax, blocks on one line and over many, function
// files and class files. Each text parses as a whole file through the real
// parser, in both widths, with no syntax error and the tree the actions
// build; common mistakes stop at the place where the text goes wrong.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/frontend/parser/actions/fixture.h"

namespace actest {
namespace {

// Runs M source texts through the parser and compares what comes back, either the tree printed as
// text or an error message with its place, against a written expectation. The class adds nothing
// to FileTreeTest; it gives the suite its name and carries the type parameter. Most tests fill a
// table of text and expected result and hand it to expect_trees or expect_errors, while three call
// parse, unprocessed_class or file_tree themselves. Table order can matter, because generated
// placeholder names count on from one text to the next. Inherited members need "this->" here,
// since the base class depends on the template parameter.
template <class T>
class RealCode : public FileTreeTest<T> {};
// This must stand before the first TYPED_TEST of the suite: it binds the type list, and each test
// body below is then compiled and run once for each type in Widths. A failure may therefore show
// up under one type and not under another.
TYPED_TEST_SUITE(RealCode, Widths);

// Command syntax: a name, white space and words that do not read as an
// operator with its operand; anything else stays an expression.
TYPED_TEST(RealCode, CommandSyntaxAndTheCallsItIsToldApartFrom) {
  // White space on both sides of a sign decides between command and expression. In "a -b" the
  // minus has a blank before it and none after, so "-b" is a word of a command; in "a - b" it has
  // both and gives Sub. A single "=" makes an assignment even in "a =b", and a parenthesis after a
  // blank still calls or indexes, as in "disp (x)" and "a (1) = 2". A name with no words after it,
  // such as "format" or "clc", is a plain expression statement and not a CommandDual with an empty
  // list.
  const TreeCase cases[] = {
      {"hold on\n", "Stmts(CommandDual(hold DualParameters(on) \n))"},
      {"axis([0 1 0 1])\n", "Stmts(ExprStmt(Subsref(axis ( ExprList(Matrix([ ArrayBody(Row(0 1 0 1)) ])) )) \n))"},
      {"axis equal\n", "Stmts(CommandDual(axis DualParameters(equal) \n))"},
      {"format long g\n", "Stmts(CommandDual(format DualParameters(long g) \n))"},
      {"warning('off', id)\n", "Stmts(ExprStmt(Subsref(warning ( ExprList('off' id) )) \n))"},
      {"warning off all\n", "Stmts(CommandDual(warning DualParameters(off all) \n))"},
      {"clear all; close all force; clc\n",
       "Stmts(CommandDual(clear DualParameters(all) ;) CommandDual(close DualParameters(all force) ;) ExprStmt(clc \n))"},
      {"load data.mat x y\n", "Stmts(CommandDual(load DualParameters(data.mat x y) \n))"},
      {"cd ..\n", "Stmts(CommandDual(cd DualParameters(..) \n))"},
      {"mkdir -p out\n", "Stmts(CommandDual(mkdir DualParameters(-p out) \n))"},
      {"cd 'C:\\Program Files'\n", "Stmts(CommandDual(cd DualParameters('C:\\Program Files') \n))"},
      {"title 'My Title'\n", "Stmts(CommandDual(title DualParameters('My Title') \n))"},
      {"disp 'it''s'\n", "Stmts(CommandDual(disp DualParameters('it''s') \n))"},
      {"dbstop if error\n", "Stmts(CommandDual(dbstop DualParameters(if error) \n))"},
      {"save results.mat x y -v7.3\n", "Stmts(CommandDual(save DualParameters(results.mat x y -v7.3) \n))"},
      {"print -dpng spectrum.png\n", "Stmts(CommandDual(print DualParameters(-dpng spectrum.png) \n))"},
      {"ls *.m\n", "Stmts(CommandDual(ls DualParameters(*.m) \n))"},
      {"figure; hold on; grid on % and a comment\n",
       "Stmts(ExprStmt(figure ;) CommandDual(hold DualParameters(on) ;) CommandDual(grid DualParameters(on) \n))"},
      {"plot(x, y), hold on, plot(x, z)\n",
       "Stmts(ExprStmt(Subsref(plot ( ExprList(x y) )) ,) CommandDual(hold DualParameters(on) ,) ExprStmt(Subsref(plot ( ExprList(x z) )) \n))"},
      {"a -b\n", "Stmts(CommandDual(a DualParameters(-b) \n))"},
      {"a - b\n", "Stmts(ExprStmt(Sub(a - b) \n))"},
      {"a =b\n", "Stmts(ExprStmt(Assign(a = b) \n))"},
      {"disp (x)\n", "Stmts(ExprStmt(Subsref(disp ( ExprList(x) )) \n))"},
      {"a (1) = 2\n", "Stmts(ExprStmt(Assign(Subsref(a ( ExprList(1) )) = 2) \n))"},
      {"format\n", "Stmts(ExprStmt(format \n))"},
      {"if ishold, hold off, else, hold on, end\n",
       "Stmts(NonExprStmt(IfStmt(if ishold Stmts(, CommandDual(hold DualParameters(off) ,)) PossibleElseif() Else(else Stmts(, CommandDual(hold DualParameters(on) ,))) end) \n))"},
      {"try\n  load data.mat\ncatch\n  disp failed\nend\n",
       "Stmts(NonExprStmt(TryStmt(try Stmts(\n CommandDual(load DualParameters(data.mat) \n)) Catch(catch Stmts(\n CommandDual(disp DualParameters(failed) \n))) end) \n))"},
  };
  // Words are kept as written: a keyword such as "if" after dbstop is just a word, and a quoted
  // word keeps its quotes and inner blanks. A comma, semicolon, newline or comment ends the list,
  // so in "if ishold, hold off, else" the command stops at the comma and "else" is still seen as
  // the keyword. The separator that ended the statement is printed as its last child.
  this->expect_trees(cases);
}

// Inside brackets white space separates elements: a sign after a blank and
// before its operand starts a new element, a quote after a value is a
// transpose, and rows run over lines, comments and continuations.
TYPED_TEST(RealCode, ArraysOverLinesWithSignsTransposesAndComments) {
  // The row "[a - b, a -b, a - -b]" shows the sign rule in full: "a - b" is one element, "a -b" is
  // two, and "a - -b" is one Sub over a UnaryMinus, so the Row holds four elements. A blank before
  // a parenthesis splits too: "[x (1)]" has two elements while "[x(1)]" has one Subsref. The blank
  // after the input list of an anonymous function does not split, so "@(t) t.^2" stays a single
  // element.
  const TreeCase cases[] = {
      {"m = [a' -b'];",
       "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row(Transpose(a ') UnaryMinus(- Transpose(b ')))) ])) ;))"},
      {"m = [1 -2 +3];",
       "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row(1 UnaryMinus(- 2) UnaryPlus(+ 3))) ])) ;))"},
      {"m = [x (1)];", "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row(x ParenExpr(( 1 )))) ])) ;))"},
      {"m = [x(1)];", "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row(Subsref(x ( ExprList(1) )))) ])) ;))"},
      {"m = [a - b, a -b, a - -b];",
       "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row(Sub(a - b) a UnaryMinus(- b) Sub(a - UnaryMinus(- b)))) ])) ;))"},
      {"m = [a' b', a.' b.'];",
       "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row(Transpose(a ') Transpose(b ') DotTranspose(a .') DotTranspose(b .'))) ])) ;))"},
      {"m = [x' ; y'];",
       "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row(Transpose(x ')) Row(Transpose(y '))) ])) ;))"},
      {"m = [1' pi' 'x'];",
       "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row(Transpose(1 ') Transpose(pi ') 'x')) ])) ;))"},
      {"m = [a{1}' b(2)' c.d'];",
       "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row(Transpose(CellIndex(a { ExprList(1) }) ') Transpose(Subsref(b ( ExprList(2) )) ') Transpose(Dot(c . d) '))) ])) ;))"},
      {"c = {a, @(t) t.^2};",
       "Stmts(ExprStmt(Assign(c = CellArray({ ArrayBody(Row(a AnonymousFunction(@ FcnInputs(( IdList(t) )) DotPower(t .^ 2)))) })) ;))"},
      {"c = {@sin @cos};", "Stmts(ExprStmt(Assign(c = CellArray({ ArrayBody(Row(At(@ sin) At(@ cos))) })) ;))"},
      {"A = [1 2 3\n     4 5 6];", "Stmts(ExprStmt(Assign(A = Matrix([ ArrayBody(Row(1 2 3) Row(4 5 6)) ])) ;))"},
      {"A = [1, 2, 3; ...\n     4, 5, 6];",
       "Stmts(ExprStmt(Assign(A = Matrix([ ArrayBody(Row(1 2 3) Row(4 5 6)) ])) ;))"},
      {"A = [ 1 2 % first row ]\n      3 4 % second\n    ];",
       "Stmts(ExprStmt(Assign(A = Matrix([ ArrayBody(Row(1 2) Row(3 4) Row()) ])) ;))"},
      {"x = [1, 2 % c\n ... more\n 3];", "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(1 2) Row(3)) ])) ;))"},
      {"x = foo(a, ... the first\n        b);", "Stmts(ExprStmt(Assign(x = Subsref(foo ( ExprList(a b) ))) ;))"},
      {"c = {\n  'one', @sin\n  'two', @(x) x.^2 + 1\n};",
       "Stmts(ExprStmt(Assign(c = CellArray({ ArrayBody(Row('one' At(@ sin)) Row('two' AnonymousFunction(@ FcnInputs(( IdList(x) )) Add(DotPower(x .^ 2) + 1))) Row()) })) ;))"},
      {"x = [1 2\n%{\n3 4\n%}\n5 6];", "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(1 2) Row(5 6)) ])) ;))"},
      {"m = [];  m = {};  m = [1;];  m = [1,];",
       "Stmts(ExprStmt(Assign(m = Matrix([ ArrayBody(Row()) ])) ;) ExprStmt(Assign(m = CellArray({ ArrayBody(Row()) })) ;) ExprStmt(Assign(m = Matrix([ ArrayBody(Row(1) Row()) ])) ;) ExprStmt(Assign(m = Matrix([ ArrayBody(Row(1)) ])) ;))"},
      {"y = [x{:}]';",
       "Stmts(ExprStmt(Assign(y = Transpose(Matrix([ ArrayBody(Row(CellIndex(x { ExprList(:) }))) ]) ')) ;))"},
      {"m = [1 2]';", "Stmts(ExprStmt(Assign(m = Transpose(Matrix([ ArrayBody(Row(1 2)) ]) ')) ;))"},
  };
  // Empty rows are part of the expected tree. "[]" holds one Row(), and "[1;]" gives Row(1) Row()
  // because the semicolon opens a second row, while the comma in "[1,]" opens nothing. A newline
  // before the closing bracket also leaves a trailing Row(). After "3; ..." the continuation
  // swallows the newline, so no empty row appears between the two filled ones, and a block comment
  // between rows leaves none either. A bracket inside a comment closes nothing.
  this->expect_trees(cases);
}

// A continuation is white space: a sign that a continuation follows is a
// binary operator, as it is when a blank follows it.
TYPED_TEST(RealCode, SignBeforeAContinuationInBracketsIsBinary) {
  // Without the continuation rule the minus in "a -..." would look like the one in "a -b", with a
  // blank before it and none after, and the matrix would get two elements. The expected tree has
  // one element, Sub(a - b). The operand on the next line also stays in the same Row, since the
  // continuation takes the newline with it, and so does any text after the dots, such as "more".
  const TreeCase cases[] = {
      {"x = [a -...\n b];", "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(Sub(a - b))) ])) ;))"},
      {"x = [a +... more\n b];", "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(Add(a + b))) ])) ;))"},
  };
  // Both signs are covered because each has a unary and a binary reading inside brackets.
  this->expect_trees(cases);
}

// Braces that index a variable hold an index list like parentheses do: white
// space there separates nothing, so a sign after a blank is binary.
TYPED_TEST(RealCode, BlanksInsideIndexingBracesSeparateNothing) {
  // The same characters read differently depending on what the brace follows. In "y = c{a (1)}"
  // the brace indexes c, so "a (1)" is one Subsref, whereas a cell array literal would take it as
  // two elements. "[c{1 -1}]" checks the nesting: the outer bracket separates on blanks, but the
  // index braces within it switch that off, giving Sub(1 - 1) and a Row with one element.
  const TreeCase cases[] = {
      {"c{end +1} = x;", "Stmts(ExprStmt(Assign(CellIndex(c { ExprList(Add(end + 1)) }) = x) ;))"},
      {"y = names{k -1};", "Stmts(ExprStmt(Assign(y = CellIndex(names { ExprList(Sub(k - 1)) })) ;))"},
      {"y = [c{1 -1}];",
       "Stmts(ExprStmt(Assign(y = Matrix([ ArrayBody(Row(CellIndex(c { ExprList(Sub(1 - 1)) }))) ])) ;))"},
      {"y = c{a (1)};", "Stmts(ExprStmt(Assign(y = CellIndex(c { ExprList(Subsref(a ( ExprList(1) ))) })) ;))"},
      {"y = c{1 2};", "error m_missing_operator 1:9"},  // at the 2, as in f(1 2)
  };
  // A row of a tree table may also expect a failure: a text that starts with "error" names the
  // message and the line and column. Here the blank in "c{1 2}" is no separator, so the 2 arrives
  // with no operator before it.
  this->expect_trees(cases);
}

// `end` inside an index, however deep, is the index's end; chains of
// indexing, fields and cell contents nest to the left.
TYPED_TEST(RealCode, EndInIndicesAndIndexingChains) {
  // The last index written is the outermost node. For "a.b(2).c{3}" the tree grows from Dot(a . b)
  // to Subsref with 2, then Dot with c, then CellIndex with 3. Ranges keep their source order, so
  // "end:-1:1" prints as Colon3(end : UnaryMinus(- 1) : 1), and arithmetic binds tighter than the
  // colon, so "2:end-1" is Colon(2 : Sub(end - 1)). In "for i = x(end):-1:1, end" the first "end"
  // is a value within parentheses and the second closes the loop.
  const TreeCase cases[] = {
      {"y = a(end, x(end));",
       "Stmts(ExprStmt(Assign(y = Subsref(a ( ExprList(end Subsref(x ( ExprList(end) ))) ))) ;))"},
      {"y = c{end}(end);",
       "Stmts(ExprStmt(Assign(y = Subsref(CellIndex(c { ExprList(end) }) ( ExprList(end) ))) ;))"},
      {"y = x(:)';", "Stmts(ExprStmt(Assign(y = Transpose(Subsref(x ( ExprList(:) )) ')) ;))"},
      {"y = x(2:end-1) + x(end:-1:1);",
       "Stmts(ExprStmt(Assign(y = Add(Subsref(x ( ExprList(Colon(2 : Sub(end - 1))) )) + Subsref(x ( ExprList(Colon3(end : UnaryMinus(- 1) : 1)) )))) ;))"},
      {"y = x([1 end]);",
       "Stmts(ExprStmt(Assign(y = Subsref(x ( ExprList(Matrix([ ArrayBody(Row(1 end)) ])) ))) ;))"},
      {"y = a(min(end, 3));",
       "Stmts(ExprStmt(Assign(y = Subsref(a ( ExprList(Subsref(min ( ExprList(end 3) ))) ))) ;))"},
      {"f = @(k) x(end - k);",
       "Stmts(ExprStmt(Assign(f = AnonymousFunction(@ FcnInputs(( IdList(k) )) Subsref(x ( ExprList(Sub(end - k)) )))) ;))"},
      {"for i = x(end):-1:1, end",
       "Stmts(NonExprStmt(ForStmt(for i = Colon3(Subsref(x ( ExprList(end) )) : UnaryMinus(- 1) : 1) Stmts(,) end) #))"},
      {"a.b(2).c{3} = 4;",
       "Stmts(ExprStmt(Assign(CellIndex(Dot(Subsref(Dot(a . b) ( ExprList(2) )) . c) { ExprList(3) }) = 4) ;))"},
      {"x.y{2}(3).z = 5;",
       "Stmts(ExprStmt(Assign(Dot(Subsref(CellIndex(Dot(x . y) { ExprList(2) }) ( ExprList(3) )) . z) = 5) ;))"},
      {"s(end+1).name = 'x';", "Stmts(ExprStmt(Assign(Dot(Subsref(s ( ExprList(Add(end + 1)) )) . name) = 'x') ;))"},
      {"c{end+1} = x;", "Stmts(ExprStmt(Assign(CellIndex(c { ExprList(Add(end + 1)) }) = x) ;))"},
      {"x(:, 1) = [];", "Stmts(ExprStmt(Assign(Subsref(x ( ExprList(: 1) )) = Matrix([ ArrayBody(Row()) ])) ;))"},
      {"s.(name)(2) = s.('dyn');",
       "Stmts(ExprStmt(Assign(Subsref(DotParen(s . ( name )) ( ExprList(2) )) = DotParen(s . ( 'dyn' ))) ;))"},
      {"q = f(1)(2);", "Stmts(ExprStmt(Assign(q = Subsref(Subsref(f ( ExprList(1) )) ( ExprList(2) ))) ;))"},
      {"y = obj.method(arg).prop;",
       "Stmts(ExprStmt(Assign(y = Dot(Subsref(Dot(obj . method) ( ExprList(arg) )) . prop)) ;))"},
  };
  // The printed tree does not tell which array an "end" belongs to: both in "a(end, x(end))" print
  // alike. These cases therefore check that the word is taken as a value and sits in the right
  // list, not what it is later bound to.
  this->expect_trees(cases);
}

// Several targets, ignored outputs and the calls that fill them.
TYPED_TEST(RealCode, AssignmentsToSeveralTargets) {
  // Each "~" among the targets is replaced by a fresh name, and a separate statement that assigns
  // 0 to that name follows the assignment. Two ignored outputs give two such statements, in the
  // order of their tildes, as with %U2 and %U3 below. The numbers run through the whole table, so
  // adding, removing or moving a case that has a "~" shifts the names expected in the cases after
  // it.
  const TreeCase cases[] = {
      // Placeholder names count on over the parses of one parser.
      {"[a, ~] = f();",
       "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(a %U0)) ]) = Subsref(f ( ExprList() ))) ;) ExprStmt(Assign(%U0 = 0) ;))"},
      {"[~, idx] = max(v);",
       "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(%U1 idx)) ]) = Subsref(max ( ExprList(v) ))) ;) ExprStmt(Assign(%U1 = 0) ;))"},
      {"[m, n] = size(A);",
       "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(m n)) ]) = Subsref(size ( ExprList(A) ))) ;))"},
      {"[a, ...\n b] = deal(1, 2);",
       "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(a b)) ]) = Subsref(deal ( ExprList(1 2) ))) ;))"},
      {"[varargout{1:nargout}] = f(varargin{:});",
       "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(CellIndex(varargout { ExprList(Colon(1 : nargout)) }))) ]) = Subsref(f ( ExprList(CellIndex(varargin { ExprList(:) })) ))) ;))"},
      {"[~, ~, c] = f;",
       "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(%U2 %U3 c)) ]) = f) ;) ExprStmt(Assign(%U2 = 0) ;) "
       "ExprStmt(Assign(%U3 = 0) ;))"},
      {"[s.a] = deal(1);", "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(Dot(s . a))) ]) = Subsref(deal ( ExprList(1) ))) ;))"},
  };
  // Brackets on the left give a MultiAssign even around a single target, as in "[s.a] = deal(1)";
  // they do not collapse to a plain Assign. An index range such as "varargout{1:nargout}" stays
  // one target in the tree. Cases without a "~" expect no extra statement.
  this->expect_trees(cases);
}

// The statement made for an ignored output stands where its `~` stands; the
// tokens of the assignment itself keep their places, also at offset 0.
TYPED_TEST(RealCode, IgnoredOutputStatementStandsAtItsTilde) {
  // The text is parsed directly here because positions are not part of the printed tree, so a
  // table of expected texts could not check them. The offsets below count from 0: "[" is at 0, "a"
  // at 1, the comma at 2 and "~" at 4.
  const auto* root = this->parse("[a, ~] = f();", 0, "/work/A.m");
  // ASSERT and not EXPECT, since the next line follows the pointer and a failed parse must end the
  // test here.
  ASSERT_NE(root, nullptr);
  // The first child of the root is the statement list, the node that the tables print as Stmts.
  const auto& list = root->node.children[0];
  // Two statements come from one written statement: the assignment and the one made for the "~".
  // The count is asserted because the second child is read below.
  ASSERT_EQ(list.node.count, 2);
  // The three steps go from the statement list to its first ExprStmt, to the MultiAssign in it and
  // to the Matrix on the left, whose own first child is the opening bracket. A change in the shape
  // of these nodes breaks this path as well as the expected texts above.
  const auto& matrix = list.node.children[0].node.children[0].node.children[0];
  // Offset 0 is a real place here and must survive, although it could be mistaken for a position
  // that was left unset.
  EXPECT_EQ(matrix.node.children[0].leaf.position, 0u);  // `[`
  // The second statement corresponds to "%U0 = 0;": child 0 is the Assign and child 1 its
  // separator.
  const auto& made = list.node.children[1];
  const auto& assign = made.node.children[0];
  // The three children are the placeholder name, the equals sign and the 0. None of them is in the
  // source, so they borrow the offset of the "~"; the streamed index tells which one was wrong.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(assign.node.children[i].leaf.position, 4u) << i;
  // The semicolon that the source does contain stands at offset 12, so 4 shows that this one was
  // made together with its statement and not taken from the text.
  EXPECT_EQ(made.node.children[1].leaf.position, 4u);  // its `;`
}

// Quotes: doubled inside a string, a transpose after a value, a string
// after an operator, a bracket or a blank inside brackets.
TYPED_TEST(RealCode, StringsWithQuotesAndWhatTheyHold) {
  // What comes directly before a quote decides its meaning. In "[a'' 'b']" the first quote follows
  // a and the second follows a transpose, so both transpose; the third follows a blank inside
  // brackets and opens a string. Strings stay as written in the tree, with outer quotes and
  // doubled quotes, so '''' is a string that holds one quote character. The double backslash is
  // C++ escaping: the M text holds a backslash and an n, not a newline.
  const TreeCase cases[] = {
      {"msg = 'He said ''hi''';", "Stmts(ExprStmt(Assign(msg = 'He said ''hi''') ;))"},
      {"s = ['a' 'b'' c' 'd'];", "Stmts(ExprStmt(Assign(s = Matrix([ ArrayBody(Row('a' 'b'' c' 'd')) ])) ;))"},
      {"x = [a' 'str'];", "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(Transpose(a ') 'str')) ])) ;))"},
      {"x = [a'' 'b'];",
       "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row(Transpose(Transpose(a ') ') 'b')) ])) ;))"},
      {"x = {'a''' ''};", "Stmts(ExprStmt(Assign(x = CellArray({ ArrayBody(Row('a''' '')) })) ;))"},
      {"disp(['x' ''''])", "Stmts(ExprStmt(Subsref(disp ( ExprList(Matrix([ ArrayBody(Row('x' '''')) ])) )) #))"},
      {"x = ['[' num2str(v) ']'];",
       "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row('[' Subsref(num2str ( ExprList(v) )) ']')) ])) ;))"},
      {"x = '100%'; % percent", "Stmts(ExprStmt(Assign(x = '100%') ;))"},
      {"x = ['...' 'x' '%' '{'];", "Stmts(ExprStmt(Assign(x = Matrix([ ArrayBody(Row('...' 'x' '%' '{')) ])) ;))"},
      {"x = 5 % a comment with 'quote", "Stmts(ExprStmt(Assign(x = 5) #))"},
      {"fprintf('%d items\\n', n);", "Stmts(ExprStmt(Subsref(fprintf ( ExprList('%d items\\n' n) )) ;))"},
      {"t = x'';", "Stmts(ExprStmt(Assign(t = Transpose(Transpose(x ') ')) ;))"},
      {"t = x'.';", "Stmts(ExprStmt(Assign(t = DotTranspose(Transpose(x ') .')) ;))"},
      {"x = 'if end function';", "Stmts(ExprStmt(Assign(x = 'if end function') ;))"},
  };
  // Within a string a percent sign, three dots, a brace and keywords are plain characters; within
  // a comment a quote opens nothing, so "5 % a comment with 'quote" is no unterminated string.
  // Where the text ends with no separator after a statement, the tree shows "#" in the place of
  // one.
  this->expect_trees(cases);
}

// Blocks on one line, with and without separators after their headers, and
// over several lines.
TYPED_TEST(RealCode, BlocksOnOneLineAndOverMany) {
  // The place of the separator after a header differs by block. For if, for, while, try, else,
  // otherwise and a catch without a name it is the first item of the Stmts; for a case and a catch
  // with a name it is a child of its own before the Stmts; after a switch header it is dropped.
  // PossibleElseif() and NoElse() are printed even when the source has no such branch. In "if x
  // -1" the minus is binary, unlike in "a -b" at the start of a statement, which is a command.
  const TreeCase cases[] = {
      {"if x, y = 1; end",
       "Stmts(NonExprStmt(IfStmt(if x Stmts(, ExprStmt(Assign(y = 1) ;)) PossibleElseif() NoElse() end) #))"},
      {"if x y = 1; end",
       "Stmts(NonExprStmt(IfStmt(if x Stmts(ExprStmt(Assign(y = 1) ;)) PossibleElseif() NoElse() end) #))"},
      {"if (x) y = 1, end",
       "Stmts(NonExprStmt(IfStmt(if ParenExpr(( x )) Stmts(ExprStmt(Assign(y = 1) ,)) PossibleElseif() NoElse() end) #))"},
      {"if a, elseif b, else, end",
       "Stmts(NonExprStmt(IfStmt(if a Stmts(,) PossibleElseif(ElseifStmt(elseif b Stmts(,))) Else(else Stmts(,)) end) #))"},
      {"if ~isempty(x) && x(1) > 0\n  y = -x;\nelseif x < 0\n  y = x;\nelse\n  y = 0;\nend",
       "Stmts(NonExprStmt(IfStmt(if AndAnd(Not(~ Subsref(isempty ( ExprList(x) ))) && Gt(Subsref(x ( ExprList(1) )) > 0)) Stmts(\n ExprStmt(Assign(y = UnaryMinus(- x)) ;) \n) PossibleElseif(ElseifStmt(elseif Lt(x < 0) Stmts(\n ExprStmt(Assign(y = x) ;) \n))) Else(else Stmts(\n ExprStmt(Assign(y = 0) ;) \n)) end) #))"},
      {"for k = 1:n, end", "Stmts(NonExprStmt(ForStmt(for k = Colon(1 : n) Stmts(,) end) #))"},
      {"for k=1:n; s = s + k; end",
       "Stmts(NonExprStmt(ForStmt(for k = Colon(1 : n) Stmts(; ExprStmt(Assign(s = Add(s + k)) ;)) end) #))"},
      {"for i=1:10 disp(i); end",
       "Stmts(NonExprStmt(ForStmt(for i = Colon(1 : 10) Stmts(ExprStmt(Subsref(disp ( ExprList(i) )) ;)) end) #))"},
      {"for idx = numel(c):-1:1\nend",
       "Stmts(NonExprStmt(ForStmt(for idx = Colon3(Subsref(numel ( ExprList(c) )) : UnaryMinus(- 1) : 1) Stmts(\n) end) #))"},
      {"for k = {1, 'a'}, disp(k), end",
       "Stmts(NonExprStmt(ForStmt(for k = CellArray({ ArrayBody(Row(1 'a')) }) Stmts(, ExprStmt(Subsref(disp ( ExprList(k) )) ,)) end) #))"},
      {"while true\n  k = k + 1;\n  if k > 10, break; end\nend",
       "Stmts(NonExprStmt(WhileStmt(while true Stmts(\n ExprStmt(Assign(k = Add(k + 1)) ;) \n NonExprStmt(IfStmt(if Gt(k > 10) Stmts(, NonExprStmt(break ;)) PossibleElseif() NoElse() end) \n)) end) #))"},
      {"if x -1, y = 1; end",
       "Stmts(NonExprStmt(IfStmt(if Sub(x - 1) Stmts(, ExprStmt(Assign(y = 1) ;)) PossibleElseif() NoElse() end) #))"},
      {"while k -1\n k = k - 1;\nend",
       "Stmts(NonExprStmt(WhileStmt(while Sub(k - 1) Stmts(\n ExprStmt(Assign(k = Sub(k - 1)) ;) \n) end) #))"},
      {"while k<n k=k+1; end",
       "Stmts(NonExprStmt(WhileStmt(while Lt(k < n) Stmts(ExprStmt(Assign(k = Add(k + 1)) ;)) end) #))"},
      {"switch lower(s)\n  case {'a', 'b'}\n    x = 1;\n  otherwise\n    x = 3;\nend",
       "Stmts(NonExprStmt(SwitchStmt(switch Subsref(lower ( ExprList(s) )) Cases(Case(case CellArray({ ArrayBody(Row('a' 'b')) }) \n Stmts(ExprStmt(Assign(x = 1) ;) \n))) Otherwise(otherwise Stmts(\n ExprStmt(Assign(x = 3) ;) \n)) end) #))"},
      {"switch(x), case 1, y=2; otherwise, y=3; end",
       "Stmts(NonExprStmt(SwitchStmt(switch ParenExpr(( x )) Cases(Case(case 1 , Stmts(ExprStmt(Assign(y = 2) ;)))) Otherwise(otherwise Stmts(, ExprStmt(Assign(y = 3) ;))) end) #))"},
      {"try\n  x = f();\ncatch ME\n  rethrow(ME);\nend",
       "Stmts(NonExprStmt(TryStmt(try Stmts(\n ExprStmt(Assign(x = Subsref(f ( ExprList() ))) ;) \n) CatchE(catch ME \n Stmts(ExprStmt(Subsref(rethrow ( ExprList(ME) )) ;) \n)) end) #))"},
      {"try, x; catch, end", "Stmts(NonExprStmt(TryStmt(try Stmts(, ExprStmt(x ;)) Catch(catch Stmts(,)) end) #))"},
      {"try x = 1; catch err, disp(err.message), end",
       "Stmts(NonExprStmt(TryStmt(try Stmts(ExprStmt(Assign(x = 1) ;)) CatchE(catch err , Stmts(ExprStmt(Subsref(disp ( ExprList(Dot(err . message)) )) ,))) end) #))"},
      {"try; a; catch ME; b; end",
       "Stmts(NonExprStmt(TryStmt(try Stmts(; ExprStmt(a ;)) CatchE(catch ME ; Stmts(ExprStmt(b ;))) end) #))"},
      {"persistent count; if isempty(count), count = 0; end",
       "Stmts(NonExprStmt(Persistent(persistent IdSeq(count)) ;) NonExprStmt(IfStmt(if Subsref(isempty ( ExprList(count) )) Stmts(, ExprStmt(Assign(count = 0) ;)) PossibleElseif() NoElse() end) #))"},
      {"global a b", "Stmts(NonExprStmt(Global(global IdSeq(a b)) #))"},
      {"parfor (i = 1:n, 4)\n  y(i) = i;\nend",
       "Stmts(NonExprStmt(ParForStmt(parfor ( i = Colon(1 : n) , ExprList(4) ) Stmts(\n ExprStmt(Assign(Subsref(y ( ExprList(i) )) = i) ;) \n) end) #))"},
      {"parfor(i=1:n) y(i)=i; end",
       "Stmts(NonExprStmt(ParForStmt(parfor ( i = Colon(1 : n) ) Stmts(ExprStmt(Assign(Subsref(y ( ExprList(i) )) = i) ;)) end) #))"},
      {"spmd (2)\n  x = labindex;\nend",
       "Stmts(NonExprStmt(Spmd(spmd ( ExprList(2) ) Stmts(\n ExprStmt(Assign(x = labindex) ;) \n) end) #))"},
      {"spmd(2, 4), x = 1; end",
       "Stmts(NonExprStmt(Spmd(spmd ( ExprList(2 4) ) Stmts(, ExprStmt(Assign(x = 1) ;)) end) #))"},
      {"!ls -la | grep foo", "Stmts(NonExprStmt(! #))"},
      {"x = 1; %#ok<NASGU>\n", "Stmts(ExprStmt(Assign(x = 1) ;) \n)"},
      {"%{\nblock comment\n%}\nx = 1;", "Stmts(ExprStmt(Assign(x = 1) ;))"},
      {"x = 1;\n%{\n  a\n  %{\n  nested\n  %}\n%}\ny = 2;",
       "Stmts(ExprStmt(Assign(x = 1) ;) \n ExprStmt(Assign(y = 2) ;))"},
      {"%{\nx = 1;\n%} not a close\ny = 2;\n%}\nz = 3;", "Stmts(ExprStmt(Assign(z = 3) ;))"},
      {"x = 1;\r\nif x\r\n  y = 1;\r\nend\r\n",
       "Stmts(ExprStmt(Assign(x = 1) ;) \n NonExprStmt(IfStmt(if x Stmts(\n ExprStmt(Assign(y = 1) ;) \n) PossibleElseif() NoElse() end) \n))"},
  };
  // A block comment ends at a line that holds just its closing mark. In the case with "%} not a
  // close" that line has more text, so the comment runs on over "y = 2;" and z is the one
  // assignment left. Nested openings need their own closings. A line comment vanishes but its
  // newline stays as a separator, and a carriage return with a line feed counts as one newline.
  // The text of a shell escape is not printed: the tree shows just its "!".
  this->expect_trees(cases);
}

// Function files: without `end`, closed by `end`, nested functions with
// statements around them, and headers in every form.
TYPED_TEST(RealCode, FunctionFilesWithAndWithoutEnd) {
  // The closing "end" decides the shape of the file. Without it the tree is Functions over
  // OpenFcnDef nodes; with it each function is a ClosedFcnDef wrapped as a statement in Stmts.
  // Empty parentheses and none at all both give NoFcnInputs, and "[] =" gives FcnNoOutputs just
  // like a header without outputs. An ignored input turns into a placeholder such as %U0, but
  // unlike an ignored output it gets no statement that assigns 0.
  const TreeCase cases[] = {
      {"function varargout = f(varargin)\nvarargout{1} = varargin{1};\n",
       "Functions(OpenFcnDef(function FcnOneOutput(varargout =) f FcnInputs(( IdList(varargin) )) \n Stmts(ExprStmt(Assign(CellIndex(varargout { ExprList(1) }) = CellIndex(varargin { ExprList(1) })) ;) \n)))"},
      {"function [a, b] = f(x, ~)\na = x; b = 2;\nend\n",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnManyOutputs([ IdList(a b) ] =) f FcnInputs(( IdList(x %U0) )) \n Stmts(ExprStmt(Assign(a = x) ;) ExprStmt(Assign(b = 2) ;) \n) end)))"},
      {"function r = f(x) % comment\nr = x;\nend",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnOneOutput(r =) f FcnInputs(( IdList(x) )) \n Stmts(ExprStmt(Assign(r = x) ;) \n) end)))"},
      {"% header comment\nfunction r = f(x)\n% help text\nr = x;\nend\n",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnOneOutput(r =) f FcnInputs(( IdList(x) )) \n Stmts(\n ExprStmt(Assign(r = x) ;) \n) end)))"},
      {"function [a b] = f(x)\nend",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnManyOutputs([ IdList(a b) ] =) f FcnInputs(( IdList(x) )) \n Stmts() end)))"},
      {"function [a, ...\n b] = f(x, ... first\n y)\nend",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnManyOutputs([ IdList(a b) ] =) f FcnInputs(( IdList(x y) )) \n "
       "Stmts() end)))"},
      {"function f(), end",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnNoOutputs() f NoFcnInputs() , Stmts() end)))"},
      {"function [] = f(x)\nend",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnNoOutputs() f FcnInputs(( IdList(x) )) \n Stmts() end)))"},
      {"function a = f()\na = g();\n\nfunction b = g()\nb = 1;\n",
       "Functions(OpenFcnDef(function FcnOneOutput(a =) f NoFcnInputs() \n Stmts(ExprStmt(Assign(a = Subsref(g ( ExprList() ))) ;) \n \n)) OpenFcnDef(function FcnOneOutput(b =) g NoFcnInputs() \n Stmts(ExprStmt(Assign(b = 1) ;) \n)))"},
      {"function main\n  a = 1;\n  function n1\n    a = 2;\n  end\n  b = 3;\n  function n2\n  end\n  c = 4;\nend\n",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnNoOutputs() main NoFcnInputs() \n Stmts(ExprStmt(Assign(a = 1) ;) \n NonExprStmt(ClosedFcnDef(function FcnNoOutputs() n1 NoFcnInputs() \n Stmts(ExprStmt(Assign(a = 2) ;) \n) end)) ExprStmt(Assign(b = 3) ;) \n NonExprStmt(ClosedFcnDef(function FcnNoOutputs() n2 NoFcnInputs() \n Stmts() end)) ExprStmt(Assign(c = 4) ;) \n) end)))"},
      {"function main\nx = 1;\nend\n\n\n%% helpers\n\nfunction h\nend",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnNoOutputs() main NoFcnInputs() \n Stmts(ExprStmt(Assign(x = 1) ;) \n) end)) NonExprStmt(ClosedFcnDef(function FcnNoOutputs() h NoFcnInputs() \n Stmts() end)))"},
      {"function f\n%{\nhelp\n%}\nx = 1;\nend",
       "Stmts(NonExprStmt(ClosedFcnDef(function FcnNoOutputs() f NoFcnInputs() \n Stmts(ExprStmt(Assign(x = 1) ;) \n) end)))"},
  };
  // Nested functions stay in the statement list of their parent at the place they were written, so
  // "b = 3" remains between n1 and n2. The newline after the "end" of a function is not in the
  // tree, nor are blank or comment lines between closed functions. Help text in line comments
  // leaves a newline at the start of the body, while help in a block comment leaves nothing.
  this->expect_trees(cases);
}

// A class body as editors leave it: comments after section heads and
// members, a default value continued over lines, signatures ended by a
// comment or a semicolon. The raw sections keep every member in order.
TYPED_TEST(RealCode, ClassBodiesWithCommentsAndContinuations) {
  // The "..." after Data puts its equals sign on the next line, and the one inside the brackets
  // joins 1 2 with 3 4. Were either newline kept, the default would be cut off from its name or
  // the matrix would have two rows.
  const std::string source =
      "classdef K < handle\n"
      "    properties % the state\n"
      "        Count = 0; % how many\n"
      "        Data ...\n"
      "            = [1 2 ...\n"
      "               3 4];\n"
      "    end\n"
      "    events (ListenAccess = protected)\n"
      "        Changed % when it changes\n"
      "    end\n"
      "    methods (Abstract)\n"
      "        out = step(obj, in) % one step\n"
      "        [a, b] = pair(obj);\n"
      "    end\n"
      "end\n";
  // The lists nest to the left: each ClassSections holds the list so far and one new section,
  // around an innermost empty one. A section added at the end of the class thus needs one more
  // "ClassSections(" at the front of this text. PropList, EventList and MethList grow the same
  // way. An attribute without a value, such as Abstract, stands alone in AvPairs, and the bare
  // signatures become ClosedFcnDef nodes that have no body.
  EXPECT_EQ(tree_text(this->unprocessed_class(source).raw_sections),
            "ClassSections(ClassSections(ClassSections(ClassSections() "
            "Properties(AvPairs() PropList(PropList(PropList() Count 0) Data Matrix([ ArrayBody(Row(1 2 3 4)) ])))) "
            "Events(AvPairs(ListenAccess protected) EventList(EventList() Changed \n))) "
            "Methods(AvPairs(Abstract) MethList(MethList(MethList() "
            "ClosedFcnDef(FcnOneOutput(out =) step FcnInputs(( IdList(obj in) )))) "
            "ClosedFcnDef(FcnManyOutputs([ IdList(a b) ] =) pair FcnInputs(( IdList(obj) ))))))");
}

// Method bodies call the functions that share their names with section
// keywords; methods overload `end` and hold nested functions. The class
// hands them over last to first, after its forwarding function, with the
// constructor completed.
TYPED_TEST(RealCode, MethodsCallPropertiesMethodsAndEventsAndOverloadEnd) {
  // The method named "end" is the hard case: the word must be taken as a name after "r =" and must
  // still close the functions, the section and the class around it. The calls to properties,
  // methods and events stand inside a method body, where those words must not open a new section.
  const std::string source =
      "classdef A < handle\n"
      "    methods\n"
      "        function list(obj)\n"
      "            p = properties(obj); m = methods(obj); e = events(obj);\n"
      "        end\n"
      "        function r = end(obj, k, n)\n"
      "            r = numel(obj.Data);\n"
      "        end\n"
      "        function obj = A()\n"
      "            function inner()\n"
      "            end\n"
      "            inner();\n"
      "        end\n"
      "    end\n"
      "end\n";
  // The source order is list, end, A; the expected order is the forwarding function, then A.A,
  // A.end and A.list. Methods carry the class name as a prefix, while the nested function inner
  // keeps its plain name. The constructor gains two statements before its own code, which set %O
  // and build obj from it and the superclass handle, and one after it, _kobs_constructor_done.
  EXPECT_EQ(this->file_tree(source),
            "Stmts(NonExprStmt(ClosedFcnDef(function FcnManyOutputs([ IdList(varargout) ] =) dummy____ "
            "FcnInputs(( IdList(varargin) )) \n "
            "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(CellIndex(varargout { ExprList(Colon(1 : nargout)) }))) ]) "
            "= Subsref(A ( ExprList(CellIndex(varargin { ExprList(:) })) ))) ;) \n) end)) "
            "NonExprStmt(ClosedFcnDef(function FcnOneOutput(obj =) A.A NoFcnInputs() \n "
            "Stmts(ExprStmt(Assign(%O = _kobs_instance) ;) "
            "ExprStmt(Assign(obj = Subsref(_kobs_superclass_implicit_construct ( ExprList(%O handle) ))) ;) \n "
            "NonExprStmt(ClosedFcnDef(function FcnNoOutputs() inner NoFcnInputs() \n Stmts() end)) "
            "ExprStmt(Subsref(inner ( ExprList() )) ;) \n ExprStmt(_kobs_constructor_done ;) \n) end)) \n "
            "NonExprStmt(ClosedFcnDef(function FcnOneOutput(r =) A.end FcnInputs(( IdList(obj k n) )) \n "
            "Stmts(ExprStmt(Assign(r = Subsref(numel ( ExprList(Dot(obj . Data)) ))) ;) \n) end)) \n "
            "NonExprStmt(ClosedFcnDef(function FcnNoOutputs() A.list FcnInputs(( IdList(obj) )) \n "
            "Stmts(ExprStmt(Assign(p = Subsref(properties ( ExprList(obj) ))) ;) "
            "ExprStmt(Assign(m = Subsref(methods ( ExprList(obj) ))) ;) "
            "ExprStmt(Assign(e = Subsref(events ( ExprList(obj) ))) ;) \n) end)) \n)");
}


// Mistakes people make stop with their message at the place they are made.
TYPED_TEST(RealCode, CommonMistakesStopWhereTheyAreMade) {
  // Places are line and column, both counted from 1. A missing "end" is reported at the block left
  // open and not where the text stops: the open properties section gives 2:2, not the classdef. An
  // unterminated string is likewise reported at its opening quote, so "t = 'a'';" gives column 5,
  // because the doubled quote keeps the string open. The unclosed bracket in "x = [1 2;" is
  // reported at column 10, one past the last character.
  const ErrorCase cases[] = {
      {"if x\n  y = 1;\n", "m_missing_end 1:1"},
      {"for i = 1:n\n  if x\n  end\n", "m_missing_end 1:1"},
      {"x = (1 + 2;", "m_improper_grouping 1:11"},
      {"x = [1 2;", "m_incomplete_statement 1:10"},
      {"function f\nend\nx = 1;\n", "m_statement_not_in_a_function 3:1"},
      {"x = 1 +;", "m_unexpected_sep 1:8"},
      {"y = a(1,,2);", "m_unbalanced_parens 1:9"},
      {"[a; b] = deal(1, 2);", "m_col_array_on_lhs 1:2"},
      {"x() = 1;", "m_empty_indices 1:2"},
      {"[a, f()] = g;", "m_empty_indices 1:6"},
      {"function a.b = f\n", "m_no_dots 1:11"},
      {"x = 3 4;", "m_missing_operator 1:7"},
      {"disp 'unterminated", "m_unterminated_string 1:6"},
      {"x = 1; end", "m_illegal_reserved_keyword_usage 1:8"},
      {"classdef A\n properties\n  x\n", "m_missing_end 2:2"},
      {"switch x\n case 1\n", "m_missing_end 1:1"},
      {"1 = x;", "m_invalid_lhs_of_assignment 1:3"},
      {"t = 'a'';", "m_unterminated_string 1:5"},
      {"z = a != b;", "m_missing_variable_or_function 1:7"},
      {"a.b() = 1;", "m_empty_indices 1:4"},
      {"[a,\n b] = f;", "m_col_array_on_lhs 1:2"},
      {"x = f(1,\n2)", "m_unbalanced_parens 1:9"},
  };
  // A newline counts inside brackets and parentheses unless a continuation hides it. "[a,\n b] =
  // f;" fails as a column of targets, although "[a, ...\n b]" is a valid row, and "f(1,\n2)" stops
  // at the newline in column 9. The column error points at the first element and not at the
  // separator that made the second row, so both such cases expect 1:2.
  this->expect_errors(cases);
}

}  // namespace
}  // namespace actest
