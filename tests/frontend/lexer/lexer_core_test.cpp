// The lexer's token stream: codes, `end` after `=`, interning, long names,
// continuations, unterminated block comments and P-file input.
#include <gtest/gtest.h>

#include <cstring>

#include <array/mx_errors.h>
#include <fl/i18n.h>
#include <ir/uchar_bidi_map.h>
#include <tokenizer/mtok.h>
#include <utility/ut_namehash.h>
#include <utility/ut_print.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/lexer/lexer.h"
#include "frontend/lexer/lexer_services.h"
#include "frontend/pfile/pfile_encoder.h"
#include "tests/frontend/lexer/lexer_test_support.h"

using namespace lexer_test;

namespace {

// Lexes each source and compares the space-joined code names. codes() stops at the first M_EOI, so
// the end token is absent from the expected strings.
template <class T>
void check_codes() {
  struct Case {
    const char* source;
    const char* codes;
  };
  // Codes depend on context. `end` after `=` is M_EEND, also across a `...` continuation, but a
  // plain newline ends the statement and makes it M_END. Inside brackets a blank can separate
  // elements, so `[1 -2]` yields an M_COMMA that is not in the source.
  const Case cases[] = {
      {"x = end", "M_ID M_EQ M_EEND"},
      {"x = ... note\n end", "M_ID M_EQ M_EEND"},
      {"x =\nend", "M_ID M_EQ M_EOL M_END"},
      {"if a, b; end", "M_IF M_ID M_COMMA M_ID M_SEMI M_END"},
      {"[1 -2]'", "M_LSB M_NUMBER M_COMMA M_SUB M_NUMBER M_RSB M_SQ"},
      {"[1 ... c\n2]", "M_LSB M_NUMBER M_COMMA M_NUMBER M_RSB"},
      {"hold on % c", "M_ID M_DUAL_PARAMETER"},
      {"!ls", "M_BANG"},
      {"a.'", "M_ID M_DOTSQ"},
      {"x(end)", "M_ID M_LRB M_EEND M_RRB"},
      {"spmd\nend", "M_SPMD M_EOL M_END"},
      {"classdef A\nenumeration\nR\nend\nend",
       "M_CLASSDEF M_ID M_EOL M_ENUMERATION M_EOL M_ID M_EOL M_END M_EOL M_END"},
      {"a = 'oops", "M_ID M_EQ M_BAD_STRING"},
      {"a = 1e", "M_ID M_EQ M_BAD_NUMBER"},
      {"a != b", "M_ID M_CNOTEQ M_ID"},
      {"f(1;2\n", "M_ID M_LRB M_NUMBER M_MTOK_SEMERR M_NUMBER M_MTOK_EOLERR"},
      {"a = $", "M_ID M_EQ M_BAD_CHAR"},
      {"a = \"x\"", "M_ID M_EQ M_BAD_CHAR M_ID M_BAD_CHAR"},
      {"disp \"hi there\"", "M_ID M_DUAL_PARAMETER M_DUAL_PARAMETER"},
      {"%{\nx\n%}\ny", "M_ID"},
  };
  for (const Case& c : cases) {
    // A new lexer per row keeps the rows independent, even where one ends with a parenthesis or a
    // string still open.
    LEXER_T<T> lexer;
    units_t<T> keep;
    EXPECT_EQ(codes(lex(lexer, c.source, keep)), c.codes) << c.source;
  }
}

TEST(LexerCore, TokenCodes) {
  check_codes<char>();
  check_codes<char16_t>();
}

template <class T>
void check_positions_and_interning() {
  LEXER_T<T> lexer;
  units_t<T> keep;
  auto tokens = lex(lexer, "abc = abc + d;  % x\nd", keep);
  ASSERT_EQ(codes(tokens), "M_ID M_EQ M_ID M_ADD M_ID M_SEMI M_EOL M_ID");
  // Offsets count units from the start of the text. The comment fills units 16 to 18 and yields no
  // token, so `;` at 13 is followed directly by the line end at 19 and `d` at 20.
  const std::size_t offsets[] = {0, 4, 6, 10, 12, 13, 19, 20};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(tokens[i].offset, offsets[i]) << i;
  // EXPECT_EQ on two character pointers compares addresses, not contents, which is what interning
  // has to be tested by.
  EXPECT_EQ(tokens[0].text, tokens[2].text);  // interned: one pointer per name
  EXPECT_EQ(tokens[4].text, tokens[7].text);
  EXPECT_NE(tokens[0].text, tokens[4].text);
  EXPECT_EQ(tokens[0].text[3], 0);  // interned names are NUL-terminated
  // Operators point into the caller's text.
  EXPECT_EQ(reinterpret_cast<const void*>(tokens[1].text), static_cast<const void*>(keep.data() + 4));
  // Another lexer interns to the same pointers.
  LEXER_T<T> other;
  // The second text lives in its own buffer, so an equal pointer can only come from a shared name
  // table, not from the source.
  units_t<T> keep2;
  auto again = lex(other, "abc", keep2);
  EXPECT_EQ(again[0].text, tokens[0].text);
  // The end token sits one past the last unit: 3 for `abc`.
  EXPECT_EQ(again.back().offset, 3u);
}

// Moves one lexer from name table `a` to `b` between two texts and checks which table each name
// pointer belongs to.
TEST(LexerCore, NamesComeFromTheLexersCurrentNameTable) {
  _namehash_context* a = ut_new_namehash_context();
  _namehash_context* b = ut_new_namehash_context();
  {
    // The inner block destroys the lexer before the tables it refers to are deleted.
    LEXER_T<char> lexer(utGetMemoryContext(), utGetWarningContext(), a);
    units_t<char> keep;
    // Adding a name that is already in the table returns the existing pointer, so the add serves
    // as a lookup here.
    EXPECT_EQ(lex(lexer, "abc", keep)[0].text, ut_namehash_add(a, "abc"));
    // The table is replaced on a live lexer. The next text has to use it, so a table pointer kept
    // elsewhere in the lexer would fail the checks below.
    lexer.namehash_context = b;
    const char* from_b = lex(lexer, "abc", keep)[0].text;
    EXPECT_EQ(from_b, ut_namehash_add(b, "abc"));
    // The two tables hold separate copies of the same spelling. Without this check, tables that
    // shared their storage would also pass.
    EXPECT_NE(from_b, ut_namehash_add(a, "abc"));
  }
  ut_delete_namehash_context(a);
  ut_delete_namehash_context(b);
}

TEST(LexerCore, PositionsAndInterning) {
  check_positions_and_interning<char>();
  check_positions_and_interning<char16_t>();
}

// Checks both sides of the name limit: 63 characters pass unchanged, 64 are cut to 63 with one
// warning.
template <class T>
void check_long_names() {
  // Recorded warnings outlive a lexer. Without the clear, the second width would also count the
  // warning of the first, and the size check for 1 would fail.
  mfehost::array::clear_recorded_warnings();
  std::string n63(63, 'a'), n64 = "b" + std::string(63, 'c');
  LEXER_T<T> lexer;
  units_t<T> keep;
  // The new variable hides the helper `name` from its own initializer onwards, hence the qualified
  // call here and at the end.
  auto name = lexer_test::name<T>("dir/f.m");
  // Goal 2 lexes an expression. With a statement goal, names separated by blanks could be read as
  // a command with arguments, as in `hold on`, and the codes would not be three M_ID.
  auto tokens = lex(lexer, n63 + " " + n64 + " x", keep, name.c_str(), 2);
  ASSERT_EQ(codes(tokens), "M_ID M_ID M_ID");
  EXPECT_EQ(tokens[0].length, 63u);
  EXPECT_EQ(tokens[1].length, 63u);
  // The token reports 63 units but the scan passes 64, so `x` starts at 63 + 1 + 64 + 1 = 129.
  // Advancing by the cut length would leave a stray `c` to be lexed as another name.
  EXPECT_EQ(tokens[2].offset, 63u + 1 + 64 + 1);  // the position advanced by the whole name
  auto warnings = mfehost::array::recorded_warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].name.find("namelengthmaxexceeded"), std::string::npos);
  EXPECT_NE(warnings[0].text.find(n64), std::string::npos);
  // Columns count from 1: the first name takes 1 to 63 and the blank 64, so the long name starts
  // at 65.
  EXPECT_NE(warnings[0].text.find("Line: 1 Column: 65"), std::string::npos) << warnings[0].text;
  // The cut name is the first 63 characters, interned.
  std::basic_string<T> cut(tokens[1].text);
  EXPECT_EQ(cut, lexer_test::name<T>(n64.substr(0, 63).c_str()));
}

TEST(LexerCore, NamesOf64CharactersAreCutWithAWarning) {
  check_long_names<char>();
  check_long_names<char16_t>();
}

// What the comment callback received, as parallel vectors: index i in each of them belongs to the
// same call. The texts are copies, so they stay valid when the source buffer is replaced.
template <class T>
struct Seen {
  std::vector<std::basic_string<typename LEXER_T<T>::uchar_t>> texts;
  std::vector<unsigned short> codes;
  std::vector<unsigned long> positions;
};

// Comment callback that appends one call to a Seen. `data` is cast without a check, so the pointer
// registered with `record<T>` must be a `Seen<T>` of the same width.
template <class T>
void record(void* data, const typename LEXER_T<T>::uchar_t* text, unsigned long length, unsigned short code,
            unsigned long position) {
  auto* seen = static_cast<Seen<T>*>(data);
  // The text is a piece of the source, not a terminated string, so `length` decides where the copy
  // ends.
  seen->texts.emplace_back(text, length);
  seen->codes.push_back(code);
  seen->positions.push_back(position);
}

template <class T>
void check_comment_callback() {
  LEXER_T<T> lexer;
  Seen<T> seen;
  lexer.set_comment_fcn(&record<T>, &seen);
  units_t<T> keep;
  // Five reports are expected from this text: the continuation, the line comment, and the block
  // comment as three separate lines. The parser's stream keeps only `a`, `b` and one line end.
  auto tokens = lex(lexer, "a ... more\nb % c\n%{\nx\n%}\n", keep);
  EXPECT_EQ(codes(tokens), "M_ID M_ID M_EOL");
  ASSERT_EQ(seen.codes.size(), 5u);
  EXPECT_EQ(seen.codes[0], M_DOTDOTDOT);
  // A continuation owns its newline, since the line end is swallowed with it. The line comment
  // below stops before its newline, which goes to the parser as M_EOL.
  EXPECT_EQ(seen.texts[0], units<T>("... more\n"));
  EXPECT_EQ(seen.positions[0], 2u);
  EXPECT_EQ(seen.codes[1], M_COMMENT);
  EXPECT_EQ(seen.texts[1], units<T>("% c"));
  EXPECT_EQ(seen.codes[2], M_BLOCK_COMMENT);
  EXPECT_EQ(seen.texts[2], units<T>("%{\n"));
  EXPECT_EQ(seen.texts[4], units<T>("%}\n"));
  // Suspended, nothing is reported; resumed, reporting goes on.
  lexer.suspend_comment_fcn();
  lex(lexer, "% one", keep);
  EXPECT_EQ(seen.codes.size(), 5u);
  // Resuming takes no arguments: the callback and its data survive the suspension. Only `% two` is
  // added, which gives 6 reports.
  lexer.resume_comment_fcn();
  lex(lexer, "% two", keep);
  EXPECT_EQ(seen.codes.size(), 6u);
  lexer.clear_comment_fcn();
  EXPECT_EQ(lexer.comment_fcn, nullptr);
  lex(lexer, "% three", keep);
  EXPECT_EQ(seen.codes.size(), 6u);
}

TEST(LexerCore, CommentCallbackSeesWhatTheParserDoesNot) {
  check_comment_callback<char>();
  check_comment_callback<char16_t>();
}

// An open block comment gives one error token at the end of the text, and from then on M_EOI.
template <class T>
void check_unterminated_block_comment() {
  LEXER_T<T> lexer;
  units_t<T> keep;
  auto tokens = lex(lexer, "x\n%{\nnever closed\n", keep);
  ASSERT_EQ(codes(tokens), "M_ID M_EOL M_INCOMPLETE_COMMENT");
  // The error is placed where the text ran out, at offset 18, not at the `%{` that opened the
  // comment.
  EXPECT_EQ(tokens[2].offset, keep.size());
  EXPECT_EQ(tokens[3].code, M_EOI);
  M_token_T<T> t;
  // The lexer can be called again after the end. A second error token here would mean that the
  // open comment was not marked as reported.
  lexer.next_token(&t);
  EXPECT_EQ(t.code, M_EOI);  // reported once
  // A NUL terminator counts as past the end.
  std::string with_nul("%{\nopen\0", 8);
  tokens = lex(lexer, with_nul, keep);
  EXPECT_EQ(tokens[0].code, M_INCOMPLETE_COMMENT);
  // The string has eight units with the NUL at index 7. The offset is that of the NUL, not the
  // size 8.
  EXPECT_EQ(tokens[0].offset, 7u);
}

TEST(LexerCore, UnterminatedBlockCommentIsReportedOnceAtTheEnd) {
  check_unterminated_block_comment<char>();
  check_unterminated_block_comment<char16_t>();
}

TEST(LexerCore, StateQueriesAndNames) {
  LEXER_T<char> lexer;
  units_t<char> keep;
  // The text stops after a continuation inside an open bracket, so both queries still answer true
  // once the tokens have been read.
  lex(lexer, "x = [1 ...\n", keep);
  EXPECT_TRUE(lexer.is_continued());
  EXPECT_TRUE(lexer.are_parens_unbal());
  // A new buffer starts from a clean state: neither the open bracket nor the continuation is
  // carried over.
  lex(lexer, "x = 1", keep);
  EXPECT_FALSE(lexer.is_continued());
  EXPECT_FALSE(lexer.are_parens_unbal());
  mfehost::utility::begin_print_capture();
  lexer.dump_state();
  // The whole output is compared, including the leading newline and the padding. The brackets are
  // empty because nothing is open after `x = 1`.
  EXPECT_EQ(mfehost::utility::end_print_capture(),
            "\n                   depth 0 [] contin 0 block-comment 0 array 0");
  EXPECT_STREQ(lexer.token_name(3), "LEX_TS_ADD");
  EXPECT_STREQ(LEXER_T<char>::tokname(3), "M_ADD");
  EXPECT_STREQ(LEXER_T<char16_t>::tokname(92), "M_ENUMERATION");
  EXPECT_TRUE(LEXER_T<char>::is_keyword("while"));
  // `methods` is a keyword only within a class, so the general query says no and the class query
  // below says yes.
  EXPECT_FALSE(LEXER_T<char>::is_keyword("methods"));
  EXPECT_TRUE(LEXER_T<char16_t>::is_keyword_in_class(u"methods"));
  // Expression and array goals set the tokenizer's state.
  EXPECT_EQ(codes(lex<char>(lexer, "hold on", keep, nullptr, 2)), "M_ID M_ID");
  // Under goal 3 the text is read as if inside brackets, so the blank between the numbers becomes
  // M_COMMA. The explicit `<char>` is needed because T cannot be deduced from a nullptr file name.
  EXPECT_EQ(codes(lex<char>(lexer, "1 2", keep, nullptr, 3)), "M_NUMBER M_COMMA M_NUMBER");
  // Goal 1 brings command syntax back, which shows that the settings of goals 2 and 3 do not stick
  // to the lexer.
  EXPECT_EQ(codes(lex<char>(lexer, "hold on", keep, nullptr, 1)), "M_ID M_DUAL_PARAMETER");
}

// The kind table is fixed for good: P-files store raw kinds. Runs of raw
// kinds and the token code of each run, every kind from 0 to 127.
TEST(LexerCore, KindTableMapsEveryRawKind) {
  // A range of raw kinds, both ends included, that share one token code.
  struct Run {
    unsigned first, last;
    unsigned short code;
  };
  const unsigned short IE = M_INTERNAL_ERROR;
  const Run runs[] = {
      {0, 0, M_EOI},           {1, 2, M_FUNCTION_TOKEN}, {3, 3, M_IF},           {4, 4, M_SWITCH},
      {5, 5, M_TRY},           {6, 6, M_WHILE},          {7, 7, M_FOR},          {8, 8, M_END},
      {9, 9, M_ELSE},          {10, 10, M_ELSEIF},       {11, 11, M_BREAK},      {12, 12, M_RETURN},
      {13, 13, M_PARFOR},      {14, 14, IE},             {15, 15, M_GLOBAL},     {16, 16, M_PERSISTENT},
      {17, 19, IE},            {20, 20, M_CATCH},        {21, 21, M_CONTINUE},   {22, 22, M_CASE},
      {23, 23, M_OTHERWISE},   {24, 24, IE},             {25, 25, M_CLASSDEF},   {26, 27, IE},
      {28, 28, M_PROPERTIES},  {29, 29, IE},             {30, 30, M_METHODS},    {31, 31, M_EVENTS},
      {32, 32, M_ENUMERATION}, {33, 33, M_SPMD},         {34, 39, IE},           {40, 40, M_ID},
      {41, 41, M_EEND},        {42, 43, M_NUMBER},       {44, 44, M_STRING},     {45, 45, M_DUAL_PARAMETER},
      {46, 46, M_BANG},        {47, 47, M_QUEST},        {48, 49, IE},           {50, 50, M_SEMI},
      {51, 51, M_COMMA},       {52, 52, M_LRB},          {53, 53, M_RRB},        {54, 54, M_LSB},
      {55, 55, M_RSB},         {56, 56, M_LCB},          {57, 57, M_RCB},        {58, 59, IE},
      {60, 60, M_SQ},          {61, 61, M_DOTSQ},        {62, 62, M_NOT},        {63, 63, M_AT},
      {64, 67, M_BAD_CHAR},    {68, 69, IE},             {70, 70, M_ADD},        {71, 71, M_SUB},
      {72, 72, M_MUL},         {73, 73, M_DIV},          {74, 74, M_SLASH},      {75, 75, M_HAT},
      {76, 76, M_COLON},       {77, 79, IE},             {80, 80, M_DOT},        {81, 81, M_DOTMUL},
      {82, 82, M_DOTDIV},      {83, 83, M_DOTSLASH},     {84, 84, M_DOTHAT},     {85, 85, M_AND},
      {86, 86, M_OR},          {87, 87, M_ANDAND},       {88, 88, M_OROR},       {89, 89, M_LT},
      {90, 90, M_GT},          {91, 91, M_LTEQ},         {92, 92, M_GTEQ},       {93, 93, M_EQEQ},
      {94, 94, M_NOTEQ},       {95, 95, M_EQ},           {96, 96, M_CNOTEQ},     {97, 99, IE},
      {100, 101, M_EOL},       {102, 102, IE},           {103, 103, M_MTOK_WHITE}, {104, 104, IE},
      {105, 105, M_COMMENT},   {106, 108, M_BLOCK_COMMENT}, {109, 109, M_CODEPAD_COMMENT},
      {110, 110, M_COMMENT},   {111, 111, M_DOTDOTDOT},  {112, 112, M_BAD_DOTDOTDOT}, {113, 113, M_DEEP_NEST},
      {114, 114, M_DEEP_STMT}, {115, 115, IE},           {116, 116, M_MTOK_WHITE}, {117, 117, IE},
      {118, 118, M_MTOK_NEGERR}, {119, 119, M_MTOK_SEMERR}, {120, 120, M_MTOK_EOLERR}, {121, 121, M_BAD_STRING},
      {122, 122, M_BAD_CHAR},  {123, 123, M_PAREN_DEPTH}, {124, 124, M_BAD_NUMBER}, {125, 125, M_MTOK_WHITE},
      {126, 126, M_DEEP_COM},  {127, 127, IE},
  };
  // The first raw kind not yet covered. After the run 1 to 2 it is 3, so a gap or an overlap in
  // the list stops the test at the next run.
  unsigned next = 0;
  for (const Run& r : runs) {
    ASSERT_EQ(r.first, next) << "runs must cover every raw kind in order";
    for (unsigned k = r.first; k <= r.last; ++k) {
      EXPECT_EQ(kRawKindToToken[k], r.code) << "raw kind " << k;
    }
    next = r.last + 1;
  }
  // Catches a list that ends early, which the loop alone would accept.
  EXPECT_EQ(next, 128u);
}

TEST(LexerCore, PfileNames) {
  struct Row {
    const char* name;
    bool pfile;
  };
  // The extension is compared without regard to case. A bare `.p` counts although it has no base
  // name, while `p` has no dot and `f.pp` merely begins like one.
  const Row rows[] = {{"f.p", true}, {"dir/F.P", true}, {".p", true}, {"f.pp", false},
                      {"p", false},  {"f.m", false},    {"", false},   {"f.q", false}};
  for (const Row& r : rows) {
    EXPECT_EQ(mps_is_pfile_name<char>(r.name), r.pfile) << r.name;
    EXPECT_EQ(mps_is_pfile_name<char16_t>(lexer_test::name<char16_t>(r.name).c_str()), r.pfile) << r.name;
  }
  EXPECT_FALSE(mps_is_pfile_name<char>(nullptr));
}

// A P-file image of the raw tokens of `source`, scrambled with `seed`.
PfileImage pfile_image_of(const std::string& source, unsigned seed) {
  MTOK_T<char> tok;
  tok.initialize(reinterpret_cast<const unsigned char*>(source.data()), source.size(), false);
  PfileEncoder encoder;
  // Raw tokens carry a kind and a length but no position. They follow each other without gaps, so
  // the sum of the lengths so far is the start of the next token.
  std::size_t at = 0;
  // A packed value of 0 is the end token. It stops the loop and is not encoded.
  for (unsigned p; (p = tok.next_token()) != 0;) {
    encoder.add(mtok::kind_of(p), reinterpret_cast<const unsigned char*>(source.data()) + at, mtok::length_of(p));
    at += mtok::length_of(p);
  }
  return encoder.finish(true, seed);
}

TEST(LexerCore, NarrowLexerReadsPfiles) {
  // Encode the raw tokens of a small source into a P-file image.
  PfileImage image = pfile_image_of("function y = f(x)\n%#ok\ny = x' + 1; % gone\nend\n", 7);
  LEXER_T<char> lexer;
  Seen<char> seen;
  lexer.set_comment_fcn(&record<char>, &seen);
  std::vector<M_token_T<char>> tokens;
  // The image goes straight to set_buffer, because lex() would treat it as source text. The `.p`
  // name is what selects P-file reading.
  lexer.set_buffer(image.data(), image.size(), "f.p", 0);
  M_token_T<char> t;
  do {
    lexer.next_token(&t);
    tokens.push_back(t);
  } while (t.code != M_EOI && tokens.size() < 100);
  EXPECT_EQ(codes(tokens),
            "M_FUNCTION_TOKEN M_ID M_EQ M_ID M_LRB M_ID M_RRB M_EOL M_EOL M_ID M_EQ M_ID M_SQ M_ADD M_NUMBER M_SEMI "
            "M_EOL M_END M_EOL");
  EXPECT_STREQ(tokens[1].text, "y");
  EXPECT_EQ(tokens[1].text, tokens[9].text);  // names are interned
  EXPECT_EQ(tokens[9].offset, 3u);            // P-file tokens carry their line
  ASSERT_EQ(seen.codes.size(), 1u);           // only the pragma comment survives
  EXPECT_EQ(seen.texts[0], units<char>("%#ok"));
  EXPECT_EQ(seen.positions[0], 2u);
}

TEST(LexerCore, Utf16LexerRefusesPfiles) {
  LEXER_T<char16_t> lexer;
  units_t<char16_t> first;
  // Lexes valid text first, so that the ASCII copy and the token map are filled and the checks
  // after the refusal can tell whether they were dropped.
  lex(lexer, "abc = 1", first);
  units_t<char16_t> keep = units<char16_t>("x");
  EXPECT_THROW(lexer.set_buffer(keep.data(), keep.size(), u"f.p", 0),
               fl::except::Exception<ORVANT::legacy_two_part::openPfile>);
  // Nothing of the text before is left to map names through.
  EXPECT_FALSE(lexer.ascii_copy);
  EXPECT_EQ(lexer.token_map->size(), 0u);
  const auto name = lexer_test::name<char16_t>("classdef A\nend");
  // The text does start with classdef, yet the call throws: the P-file name alone decides, before
  // the contents count.
  EXPECT_THROW(mps_is_classdef<char16_t>(name.c_str(), name.size(), u"A.p"),
               fl::except::Exception<ORVANT::legacy_two_part::openPfile>);
  unsigned count = 0;
  EXPECT_THROW(lexer.tokenize(&count, u"g.P", keep.data(), keep.size()),
               fl::except::Exception<ORVANT::legacy_two_part::openPfile>);
  // tokenize works through a comment callback, which must also be gone when it leaves by an
  // exception.
  EXPECT_EQ(lexer.comment_fcn, nullptr);
}

TEST(LexerCore, NarrowClassdefTestReadsPfiles) {
  auto image_of = [](const std::string& source) { return pfile_image_of(source, 11); };
  // The comment and the blank line before `classdef` must not hide it from the test.
  PfileImage cls = image_of("% help\n\nclassdef A\nend\n");
  PfileImage fcn = image_of("function f\nend\n");
  auto text = [](const PfileImage& i) { return reinterpret_cast<const char*>(i.data()); };
  EXPECT_TRUE(mps_is_classdef<char>(text(cls), cls.size(), "A.p"));
  EXPECT_FALSE(mps_is_classdef<char>(text(fcn), fcn.size(), "f.P"));
  // The same bytes under a source name are not M text that starts with classdef.
  EXPECT_FALSE(mps_is_classdef<char>(text(cls), cls.size(), "A.m"));
}

TEST(LexerCore, Utf16LexerMapsTokenStartsToItsAsciiCopy) {
  LEXER_T<char16_t> lexer;
  units_t<char16_t> keep;
  // The two UTF-8 bytes become one UTF-16 unit, so the text has 11 units, the copy has one `?` in
  // that place, and `cd` starts at unit 9 in both.
  auto tokens = lex(lexer, "ab = \xc3\xa9 + cd", keep);
  ASSERT_TRUE(lexer.ascii_copy);
  EXPECT_EQ(*lexer.ascii_copy, "ab = ? + cd");
  const auto* text = reinterpret_cast<const char16_t*>(keep.data());
  EXPECT_EQ(lexer.token_map->find_ascii(text), lexer.ascii_base);
  EXPECT_EQ(lexer.token_map->find_ascii(text + 9), lexer.ascii_base + 9);   // `cd`
  EXPECT_EQ(lexer.token_map->find_ascii(text + 2), lexer.ascii_base + 2);   // white space is recorded too
  // Unit 1 lies inside `ab`. Only token starts are in the map, so the lookup gives null rather
  // than the nearest token.
  EXPECT_EQ(lexer.token_map->find_ascii(text + 1), nullptr);
  EXPECT_EQ(lexer.token_map->find_utf16(lexer.ascii_base + 9), text + 9);
  // The copy ends at the first NUL, wherever it lies.
  for (std::size_t at : {0u, 3u, 8u, 17u, 40u}) {
    // The NUL is followed by more text, and the size passed on covers all of it. A copy made by
    // size alone would be five characters too long.
    std::string source = std::string(at, 'x') + std::string(1, '\0') + "tail";
    lex(lexer, source, keep);
    EXPECT_EQ(lexer.ascii_copy->size(), at) << at;
  }
}

TEST(LexerCore, AsciiCopyReplacesEveryUnitOutsideAscii) {
  // Units at the edges of ASCII and of the signed and unsigned 16-bit ranges,
  // over lengths that end inside, at and past blocks of 8 and 16 units.
  const char16_t units[] = {0x01, u'a', 0x7f, 0x80, 0xff, 0x100, 0x17f, 0x7fff, 0x8000, 0xff7f, 0xffff};
  constexpr std::size_t kinds = sizeof units / sizeof units[0];
  for (std::size_t length = 0; length <= 40; ++length) {
    std::u16string text;
    std::string expected;
    for (std::size_t i = 0; i < length; ++i) {
      // 7 and 11 share no factor, so 11 consecutive units run through all the values, and adding
      // the length moves them to other positions each time. Length 2 picks indexes 2 and 9, 0x7f
      // and 0xff7f, and expects the character 0x7f followed by `?`.
      char16_t u = units[(i * 7 + length) % kinds];
      text += u;
      // The whole unit is compared, not its low byte: 0x17f and 0xff7f both end in 0x7f but become
      // `?`.
      expected += u < 0x80 ? static_cast<char>(u) : '?';
    }
    EXPECT_EQ(fl::i18n::codecvt_ustring_to_ascii()(text.data(), text.size()), expected) << length;
  }
}

}  // namespace
