// The scanning rules, stated as source text and the raw token stream that it
// must give, each case run through both character widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/tokenizer/token_render.h"

namespace {

// The expected stream is written in the words of kind_word with one blank between them, exactly as
// render joins them.
struct Case {
  const char* source;
  const char* tokens;
};

// Runs every row at both widths and goes on after a mismatch; the printed source tells which row
// failed. The two flags put the scanner into a special state before the first token.
void check(const std::vector<Case>& cases, bool array_state = false, bool expr_state = false) {
  for (const Case& c : cases) {
    EXPECT_EQ(mtok_test::render<char>(c.source, array_state, expr_state), c.tokens)
        << "narrow: " << c.source;
    EXPECT_EQ(mtok_test::render<char16_t>(c.source, array_state, expr_state), c.tokens)
        << "UTF-16: " << c.source;
  }
}

// A blank becomes a comma only where a new element can start after it. A sign counts as a start
// when a blank stands before it and none after: "[1 -2]" has two elements, "[1 - 2]" has one. The
// innermost bracket decides, so blanks within an index or argument list do not separate, while
// those after its close do again. A brace directly after a name indexes it; after a blank inside
// an array it opens a new cell element.
TEST(TokenizerRules, WhiteSpaceInBracketsSeparatesElements) {
  check({
      {"[1 2]", "[ num _, num ]"},
      {"[1 -2]", "[ num _, - num ]"},
      {"[1 - 2]", "[ num - num ]"},
      {"[1-2]", "[ num - num ]"},
      {"[1 -  2]", "[ num - num ]"},
      {"[a' b']", "[ id ' _, id ' ]"},
      {"[a 'x']", "[ id _, str ]"},
      {"[f (1)]", "[ id _, ( num ) ]"},
      {"[f(1, 2) b]", "[ id ( num , num ) _, id ]"},
      {"{@(x) x+1, 2}", "{ @ ( id ) id + num , num }"},
      {"{a @(x) x}", "{ id _, @ ( id ) id }"},
      {"[a == b]", "[ id == id ]"},
      {"[a ~b]", "[ id _, ~ id ]"},
      {"[a ~= b]", "[ id ~= id ]"},
      {"[1 .5]", "[ num _, num ]"},
      {"[a .* b]", "[ id .* id ]"},
      {"[ 1 , 2 ]", "[ num , num ]"},
      {"[x(end) y]", "[ id ( eend ) _, id ]"},
      {"[a{1} [2 3]]", "[ id { num } _, [ num _, num ] ]"},
      {"[a\tb]", "[ id _, id ]"},
      {"[a -...\n b]", "[ id - ... \\c id ]"},
      // Braces that index a value hold an index list, as parentheses do.
      {"c{end +1}", "id { eend + num }"},
      {"[c{1 -1} d]", "[ id { num - num } _, id ]"},
      {"[c {1}]", "[ id _, { num } ]"},
      {"{c{1} {2}}", "{ id { num } _, { num } }"},
      {"c{1;2}", "id { num SEMI_ERR num }"},
  });
}

// In an array a semicolon or line end separates rows; within parentheses it gives SEMI_ERR or
// EOL_ERR, even if an array lies around them. After a continuation the comma comes behind the
// continued line end, and only if an element follows: "[1 2 ...", then "3]" at the line start, has
// no blank to turn into a comma, so that comma is empty. A closing bracket or a spaced binary
// operator gets none.
TEST(TokenizerRules, RowsAndLineEndsInsideBrackets) {
  check({
      {"[1 2\n3 4]", "[ num _, num \\n num _, num ]"},
      {"[1 2\r\n 3]", "[ num _, num \\r\\n num ]"},
      {"[1;2]", "[ num ; num ]"},
      {"f(1;2)", "id ( num SEMI_ERR num )"},
      {"f(1,\n2)", "id ( num , EOL_ERR num )"},
      {"[f(1\n2)]", "[ id ( num EOL_ERR num ) ]"},
      {"[1 2 ...\n 3]", "[ num _, num ... \\c _, num ]"},
      {"[1 2 ... more\n + 3]", "[ num _, num ... % \\c + num ]"},
      {"[1 2 ...\n3]", "[ num _, num ... \\c _, num ]"},
      {"[1 2 ...\n+3]", "[ num _, num ... \\c _, + num ]"},
      {"[1 2 ...\n]", "[ num _, num ... \\c ]"},
      {"f(1 ...\n2)", "id ( num ... \\c num )"},
      {"[1 % c\n 2]", "[ num % \\n num ]"},
  });
}

// The token before the quote decides. After a name, number, closing bracket, index end or another
// transpose it is a transpose; after an operator, opening bracket or keyword it starts a string. A
// blank before the quote changes this only directly inside an array, so "f(a ')" still transposes.
// An unclosed string stops at the line end, and the next line scans normally.
TEST(TokenizerRules, QuoteIsTransposeOrString) {
  check({
      {"a'", "id '"},
      {"a''", "id ' '"},
      {"a.'", "id .'"},
      {"x(1)'", "id ( num ) '"},
      {"[1 2]'", "[ num _, num ] '"},
      {"c{1}'", "id { num } '"},
      {"2'", "num '"},
      {"x(end)'", "id ( eend ) '"},
      {"x = 'it''s'", "id = str"},
      {"x = ''", "id = str"},
      {"y = a ';", "id = id ' ;"},
      {"disp('a'); x = b';", "id ( str ) ; id = id ' ;"},
      {"f(a ')", "id ( id ' )"},
      {"[f(a ')]", "[ id ( id ' ) ]"},
      {"case 'x'", "kw:case str"},
      {"x = 'abc", "id = BAD_STRING"},
      {"x = 'abc\ny", "id = BAD_STRING \\n id"},
      {"@() 'a'", "@ ( ) str"},
  });
}

// A name that starts a statement, followed by a blank, may take the rest as command words. An
// operator with a blank after it keeps the expression, so "a == b" compares but "a ==b" is a
// command. A sign before a digit also stays arithmetic, while "disp -hello" passes a word. Names
// after "if" or "=" do not start a statement; a name after "else" does.
TEST(TokenizerRules, CommandSyntax) {
  check({
      {"hold on", "id cmd"},
      {"format long g", "id cmd cmd"},
      {"warning off all;", "id cmd cmd ;"},
      {"disp -hello", "id cmd"},
      {"disp 'hello world'", "id cmd"},
      {"disp 'it''s here' x", "id cmd cmd"},
      // A double quote does not group: M has no double-quoted strings.
      {"disp \"a b\" c", "id cmd cmd cmd"},
      {"disp 'say \"hi\"'", "id cmd"},
      {"cd ../dir % go", "id cmd %"},
      {"hold on, x = 1", "id cmd , id = num"},
      {"if x, hold on, end", "kw:if id , id cmd , kw:end"},
      {"x -1", "id - num"},
      {"x - 1", "id - num"},
      {"x +1", "id + num"},
      {"a = b", "id = id"},
      {"a == b", "id == id"},
      {"a ==b", "id cmd"},
      {"f (x)", "id ( id )"},
      {"x(1) = 2", "id ( num ) = num"},
      {"x ...\n y", "id ... \\c id"},
      {"x % note", "id %"},
      {"x ;", "id ;"},
      {"if x y", "kw:if id id"},
      {"while a b", "kw:while id id"},
      {"y = f a", "id = id id"},
      {"else disp hi", "kw:else id cmd"},
      {"disp 'abc", "id BAD_STRING"},
      {"disp a ...\n b", "id cmd ... \\c cmd"},
      {"s.a b", "id . id id"},
  });
}

// A command word that opens a bracket runs to its matching close: blanks,
// commas and semicolons inside belong to the word; a line end or a comment
// still ends the command.
TEST(TokenizerRules, CommandWordsHoldTheirBrackets) {
  // The comma in "w(2,1)" stays in the word, but the one after the close in "load f(1), x = 2"
  // ends the command. A closing bracket without an opener is an ordinary character of its word.
  check({
      {"declare x w(2,1)", "id cmd cmd"},
      {"plot x(1, 2) y", "id cmd cmd"},
      {"set a{1;2} [3 4]", "id cmd cmd"},
      {"load f((1) 2) b", "id cmd cmd"},
      {"load f(1), x = 2", "id cmd , id = num"},
      {"load f(1); x", "id cmd ; id"},
      {"disp w('a, b', 1)", "id cmd"},
      {"disp a) b", "id cmd cmd"},
      {"load f(1\nx", "id cmd \\n id"},
      {"load f(1, 2 % c\nx", "id cmd % \\n id"},
  });
}

// M of this version has no double-quoted strings: a double quote is a
// character outside M's input set, except inside a string, a comment or a
// command word.
TEST(TokenizerRules, DoubleQuoteIsABadCharacter) {
  // Each quote is a token of its own, doubled or not, and the text between scans as usual. In an
  // array the blank before such a quote gives no comma, as a bad character starts no element.
  check({
      {"x = \"abc\"", "id = BAD_CHAR id BAD_CHAR"},
      {"x = \"say \"\"hi\"\"\"", "id = BAD_CHAR id BAD_CHAR BAD_CHAR id BAD_CHAR BAD_CHAR BAD_CHAR"},
      {"{'a' \"b\"}", "{ str BAD_CHAR id BAD_CHAR }"},
      {"[a \"\"]", "[ id BAD_CHAR BAD_CHAR ]"},
      {"f(\"x)", "id ( BAD_CHAR id )"},
      {"x = 'say \"hi\"'", "id = str"},
      {"x = '\"'", "id = str"},
      {"x = 1; % \"quoted\"", "id = num ; %"},
      {"%{\n\"inside\"\n%}", "%{ %| %}"},
      {"x = 1 ... \"rest\"\n+ 2", "id = num ... % \\c + num"},
  });
}

// A block marker counts only when it stands alone on its line, blanks aside; otherwise it is a
// plain comment, as is a closing marker with no block open. Blocks nest, so each inner opening
// needs its own close. Text after the three dots becomes a comment token ahead of the continued
// line end.
TEST(TokenizerRules, CommentsAndContinuations) {
  check({
      {"% plain", "%"},
      {"%% cell", "%%"},
      {"%#ok<NASGU>", "%#"},
      {"x = 1; % note\ny", "id = num ; % \\n id"},
      {"x = 1 ...\n + 2", "id = num ... \\c + num"},
      {"x = 1 ... why\n + 2", "id = num ... % \\c + num"},
      {"x = 1 ... why\r\n + 2", "id = num ... % \\c + num"},
      {"x...", "id ..."},
      {"a..b", "id .. id"},
      {"%{\nsome text\n%}\nx", "%{ %| %} id"},
      {"  %{  \n text\n  %}  \r\nx", "%{ %| %} id"},
      {"%{\n%{\ninner\n%}\n%}\nx", "%{ %{ %| %} %} id"},
      {"%{ not a block\nx", "% \\n id"},
      {"x %{\ny", "id % \\n id"},
      {"%}\nx", "% \\n id"},
      {"%{\nnever closed", "%{ %|"},
      // A block comment inside a continued array: the element after it still
      // starts a new element of the row, indented or not; a new line does not.
      {"[1 2 ...\n%{\n3 4\n%}\n5]", "[ num _, num ... \\c %{ %| %} _, num ]"},
      {"[1 2 ...\n%{\n%}\n  5]", "[ num _, num ... \\c %{ %} _, num ]"},
      {"[1 2 ...\n%{\n%}\n\n5]", "[ num _, num ... \\c %{ %} \\n num ]"},
  });
}

// Old line ends: a CR that no LF follows ends a line wherever LF would.
TEST(TokenizerRules, LoneCarriageReturnsEndLines) {
  // A lone CR gives the same word as LF; only CR LF together has its own. The rule must hold in
  // every scanning mode: strings, commands, shell lines and block comments.
  check({
      {"x = 1 % c\ry", "id = num % \\n id"},
      {"[1 2\r3]", "[ num _, num \\n num ]"},
      {"'abc\rx", "BAD_STRING \\n id"},
      {"x = 1 ...\r+ 2", "id = num ... \\c + num"},
      {"%{\r text\r%}\rx", "%{ %| %} id"},
      {"hold on\rx", "id cmd \\n id"},
      {"!ls\rx", "shell \\n id"},
      {"a\f\rb", "id \\n id"},
  });
}

// A dot before an operator character belongs to the operator, so "1.*2" is 1 times 2 elementwise;
// in "1../2" the first dot ends the number and the second joins the slash. An exponent without
// digits spoils the number, sign included. An exclamation mark starts a shell line only at the
// start of a statement. The accented letter is two bytes or one UTF-16 unit, yet one bad character
// at either width.
TEST(TokenizerRules, NumbersShellEscapeAndOperators) {
  check({
      {"1 1. .5 1e3 1.5E-3 1i 2.5j 1e+2J", "num num num num num imag imag imag"},
      {"1e", "BAD_NUMBER"},
      {"1e+x", "BAD_NUMBER id"},
      {"1.*2 1./2 1.^2 1.'", "num .* num num ./ num num .^ num num .'"},
      // A number that ends in a dot, then a dotted operator; `1...` stays a continuation.
      {"1../2 2..^k 3..*x 4..\\y 5..'", "num ./ num num .^ id num .* id num .\\ id num .'"},
      {"1...\n", "num ... \\c"},
      {"1..x", "num .. id"},
      {"3in", "num id"},
      {"!ls -l", "shell"},
      {"x = 1; !echo hi\ny", "id = num ; shell \\n id"},
      {"a != b", "id != id"},
      {"y = a ! b", "id = id BAD_CHAR id"},
      {"a&&b||c&d|e", "id && id || id & id | id"},
      {"a<=b>=c<d>e==f~=g", "id <= id >= id < id > id == id ~= id"},
      {"a\\b./c.\\d", "id \\ id ./ id .\\ id"},
      {"?pkg.Cls", "? id . id"},
      {"$ `", "BAD_CHAR BAD_CHAR"},
      {"x = \xc3\xa9;", "id = BAD_CHAR ;"},
      {"_x", "BAD_CHAR id"},
  });
}

// The word "end" closes a block only as a statement word. Inside an index it is the index end, and
// after a dot any keyword is a plain name. Section words such as "properties" are names outside a
// class.
TEST(TokenizerRules, KeywordsAndEnd) {
  check({
      {"if x, y, end", "kw:if id , id , kw:end"},
      {"x(end)", "id ( eend )"},
      {"x{end+1} = 2", "id { eend + num } = num"},
      {"s.end = 1", "id . id = num"},
      {"s.if", "id . id"},
      {"function y = end(x)", "kw:function id = eend ( id )"},
      {"properties = 1", "id = num"},
      {"methods(obj)", "id ( id )"},
      {"try x; catch e, end", "kw:try id ; kw:catch id , kw:end"},
      {"spmd, x, end", "kw:spmd , id , kw:end"},
      {"parfor i = 1:n, end", "kw:parfor id = num : id , kw:end"},
  });
}

// Section words are keywords only directly in the class body, so the scanner must track which
// block each "end" closes. "Name double" would be a command in ordinary code.
TEST(TokenizerRules, ClassDefinitionBody) {
  check({
      {"classdef A < handle\n properties\n x = 1\n end\n methods\n function f(o)\n end\n end\n "
       "events\n E\n end\n enumeration\n R\n end\nend",
       "kw:classdef id < id \\n kw:properties \\n id = num \\n kw:end \\n kw:methods \\n kw:function "
       "id ( id ) \\n kw:end \\n kw:end \\n kw:events \\n id \\n kw:end \\n kw:enumeration \\n id "
       "\\n kw:end \\n kw:end"},
      // Property lines are never command syntax.
      {"classdef A\nproperties\nName double\nend\nend",
       "kw:classdef id \\n kw:properties \\n id id \\n kw:end \\n kw:end"},
      // Inside a method the section words are names again.
      {"classdef A\nmethods\nfunction f(o)\nevents(o)\nend\nend\nend",
       "kw:classdef id \\n kw:methods \\n kw:function id ( id ) \\n id ( id ) \\n kw:end \\n kw:end "
       "\\n kw:end"},
  });
}

TEST(TokenizerRules, ExpressionAndArrayStates) {
  // Expression state alone: the first name starts no statement, so neither command syntax nor a
  // shell line can begin.
  check({{"hold on", "id id"}, {"!x", "BAD_CHAR id"}}, false, true);
  // Array state alone: blanks separate elements as if a square bracket were open, and the quote
  // after a blank starts a string.
  check({{"1 2; 3 -4", "num _, num ; num _, - num"}, {"a 'x'", "id _, str"}}, true, false);
}

}  // namespace
