// The lexer's token stream: codes, `end` after `=`, interning, long names,
// continuations, unterminated block comments and P-file input.
#include <gtest/gtest.h>

#include <cstring>

#include "array/mx_errors.h"
#include "diagnostics/msgid_exception.h"
#include "frontend/lexer.h"
#include "frontend/pfile/pfile_encoder.h"
#include "ir/uchar_bidi_map.h"
#include "lexer_test_support.h"
#include "tokenizer/mtok.h"
#include "utility/ut_print.h"

using namespace lexer_test;

namespace {

// Runs one table of sources through the lexer of width T. The expected strings leave out the final
// M_EOI, because codes() stops there.
template <class T>
void check_codes() {
  struct Case {
    const char* source;
    const char* codes;
  };
  // Several rows are errors that still give tokens: an unclosed string, a number without its
  // exponent digits, or a `;` inside parentheses comes back as its own code, and the lexer goes on
  // to the end of the text.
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
    // State such as an open parenthesis cannot pass from one row to the next, because each gets
    // its own lexer.
    LEXER_T<T> lexer;
    units_t<T> keep;
    EXPECT_EQ(codes(lex(lexer, c.source, keep)), c.codes) << c.source;
  }
}

TEST(LexerCore, TokenCodes) {
  check_codes<char>();
  check_codes<char16_t>();
}

// Checks where tokens start and which memory their text points to: names into a shared table,
// operators into the source. The source buffer therefore has to outlive the tokens.
template <class T>
void check_positions_and_interning() {
  LEXER_T<T> lexer;
  units_t<T> keep;
  auto tokens = lex(lexer, "abc = abc + d;  % x\nd", keep);
  ASSERT_EQ(codes(tokens), "M_ID M_EQ M_ID M_ADD M_ID M_SEMI M_EOL M_ID");
  // The comment at 16 to 18 gives no token and leaves a gap between `;` at 13 and the line end at
  // 19.
  const std::size_t offsets[] = {0, 4, 6, 10, 12, 13, 19, 20};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(tokens[i].offset, offsets[i]) << i;
  // The pointers themselves are compared, so two equal copies of `abc` would fail.
  EXPECT_EQ(tokens[0].text, tokens[2].text);  // interned: one pointer per name
  EXPECT_EQ(tokens[4].text, tokens[7].text);
  EXPECT_NE(tokens[0].text, tokens[4].text);
  EXPECT_EQ(tokens[0].text[3], 0);  // interned names are NUL-terminated
  // Operators point into the caller's text.
  EXPECT_EQ(reinterpret_cast<const void*>(tokens[1].text), static_cast<const void*>(keep.data() + 4));
  // Another lexer interns to the same pointers.
  LEXER_T<T> other;
  // A separate buffer rules out that the pointers match merely because both lexers read the same
  // text.
  units_t<T> keep2;
  auto again = lex(other, "abc", keep2);
  EXPECT_EQ(again[0].text, tokens[0].text);
  EXPECT_EQ(again.back().offset, 3u);
}

TEST(LexerCore, PositionsAndInterning) {
  check_positions_and_interning<char>();
  check_positions_and_interning<char16_t>();
}

// Uses one name at the limit of 63 characters and one just past it. Only the second may be cut and
// warned about.
template <class T>
void check_long_names() {
  // This function runs once per width and the warnings are kept between runs, so a stale one would
  // break the count of 1 below.
  mfehost::array::clear_recorded_warnings();
  std::string n63(63, 'a'), n64 = "b" + std::string(63, 'c');
  LEXER_T<T> lexer;
  units_t<T> keep;
  auto name = lexer_test::name<T>("dir/f.m");
  // Goal 2 reads the names as an expression; as a statement, the words after the first could
  // become command arguments.
  auto tokens = lex(lexer, n63 + " " + n64 + " x", keep, name.c_str(), 2);
  ASSERT_EQ(codes(tokens), "M_ID M_ID M_ID");
  EXPECT_EQ(tokens[0].length, 63u);
  EXPECT_EQ(tokens[1].length, 63u);
  // 129 in all. The reported length is the cut one, but the lexer has to skip the full 64
  // characters.
  EXPECT_EQ(tokens[2].offset, 63u + 1 + 64 + 1);  // the position advanced by the whole name
  auto warnings = mfehost::array::recorded_warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].name.find("namelengthmaxexceeded"), std::string::npos);
  // The warning quotes the full name, not the cut one.
  EXPECT_NE(warnings[0].text.find(n64), std::string::npos);
  // The column is counted from 1, so offset 64 is reported as 65.
  EXPECT_NE(warnings[0].text.find("Line: 1 Column: 65"), std::string::npos) << warnings[0].text;
  // The cut name is the first 63 characters, interned.
  std::basic_string<T> cut(tokens[1].text);
  // Building `cut` without a length relies on the terminator, so the comparison also shows that
  // the cut name ends after 63 characters.
  EXPECT_EQ(cut, lexer_test::name<T>(n64.substr(0, 63).c_str()));
}

TEST(LexerCore, NamesOf64CharactersAreCutWithAWarning) {
  check_long_names<char>();
  check_long_names<char16_t>();
}

// Log of the callback's calls, in three vectors that grow together.
template <class T>
struct Seen {
  std::vector<std::basic_string<typename LEXER_T<T>::uchar_t>> texts;
  std::vector<unsigned short> codes;
  std::vector<unsigned long> positions;
};

// `data` comes back as the untyped pointer given at registration. It has to point to a Seen of the
// same T.
template <class T>
void record(void* data, const typename LEXER_T<T>::uchar_t* text, unsigned long length, unsigned short code,
            unsigned long position) {
  auto* seen = static_cast<Seen<T>*>(data);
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
  // Covers the three things the callback reports: a continuation, a line comment and a block
  // comment, the last one line by line.
  auto tokens = lex(lexer, "a ... more\nb % c\n%{\nx\n%}\n", keep);
  EXPECT_EQ(codes(tokens), "M_ID M_ID M_EOL");
  ASSERT_EQ(seen.codes.size(), 5u);
  EXPECT_EQ(seen.codes[0], M_DOTDOTDOT);
  // The newline is part of the continuation, which is why the parser gets no M_EOL between `a` and
  // `b`.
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
  // The earlier callback and its data are still in place, so nothing has to be registered again.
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

// Checks that the missing `%}` is reported one time, at the end of the text.
template <class T>
void check_unterminated_block_comment() {
  LEXER_T<T> lexer;
  units_t<T> keep;
  auto tokens = lex(lexer, "x\n%{\nnever closed\n", keep);
  ASSERT_EQ(codes(tokens), "M_ID M_EOL M_INCOMPLETE_COMMENT");
  // The offset is the size of the text, 18, and not the place of the `%{`.
  EXPECT_EQ(tokens[2].offset, keep.size());
  EXPECT_EQ(tokens[3].code, M_EOI);
  M_token_T<T> t;
  // Reading past the end is allowed and repeats M_EOI, not the error.
  lexer.next_token(&t);
  EXPECT_EQ(t.code, M_EOI);  // reported once
  // A NUL terminator counts as past the end.
  std::string with_nul("%{\nopen\0", 8);
  tokens = lex(lexer, with_nul, keep);
  EXPECT_EQ(tokens[0].code, M_INCOMPLETE_COMMENT);
  // The NUL at index 7 ends the text, although the size passed in is 8.
  EXPECT_EQ(tokens[0].offset, 7u);
}

TEST(LexerCore, UnterminatedBlockCommentIsReportedOnceAtTheEnd) {
  check_unterminated_block_comment<char>();
  check_unterminated_block_comment<char16_t>();
}

TEST(LexerCore, StateQueriesAndNames) {
  LEXER_T<char> lexer;
  units_t<char> keep;
  // Leaves the lexer inside an open bracket and after a continuation, so that both queries have
  // something to report.
  lex(lexer, "x = [1 ...\n", keep);
  EXPECT_TRUE(lexer.is_continued());
  EXPECT_TRUE(lexer.are_parens_unbal());
  // Setting the next text resets both.
  lex(lexer, "x = 1", keep);
  EXPECT_FALSE(lexer.is_continued());
  EXPECT_FALSE(lexer.are_parens_unbal());
  mfehost::utility::begin_print_capture();
  lexer.dump_state();
  EXPECT_EQ(mfehost::utility::end_print_capture(),
            "\n                   depth 0 [] contin 0 block-comment 0 array 0");
  EXPECT_STREQ(lexer.token_name(3), "LEX_TS_ADD");
  EXPECT_STREQ(LEXER_T<char>::tokname(3), "M_ADD");
  EXPECT_STREQ(LEXER_T<char16_t>::tokname(92), "M_ENUMERATION");
  EXPECT_TRUE(LEXER_T<char>::is_keyword("while"));
  // `methods` counts as a keyword only in a class body, which the next query covers.
  EXPECT_FALSE(LEXER_T<char>::is_keyword("methods"));
  EXPECT_TRUE(LEXER_T<char16_t>::is_keyword_in_class(u"methods"));
  // Expression and array goals set the tokenizer's state.
  EXPECT_EQ(codes(lex<char>(lexer, "hold on", keep, nullptr, 2)), "M_ID M_ID");
  // Goal 3 treats blanks as separators between array elements, which yields the M_COMMA.
  EXPECT_EQ(codes(lex<char>(lexer, "1 2", keep, nullptr, 3)), "M_NUMBER M_COMMA M_NUMBER");
  EXPECT_EQ(codes(lex<char>(lexer, "hold on", keep, nullptr, 1)), "M_ID M_DUAL_PARAMETER");
}

TEST(LexerCore, PfileNames) {
  struct Row {
    const char* name;
    bool pfile;
  };
  // Case does not matter and a base name is not required, but the name has to end in the dot and
  // the one letter.
  const Row rows[] = {{"f.p", true}, {"dir/F.P", true}, {".p", true}, {"f.pp", false},
                      {"p", false},  {"f.m", false},    {"", false},   {"f.q", false}};
  for (const Row& r : rows) {
    EXPECT_EQ(mps_is_pfile_name<char>(r.name), r.pfile) << r.name;
    EXPECT_EQ(mps_is_pfile_name<char16_t>(lexer_test::name<char16_t>(r.name).c_str()), r.pfile) << r.name;
  }
  EXPECT_FALSE(mps_is_pfile_name<char>(nullptr));
}

TEST(LexerCore, NarrowLexerReadsPfiles) {
  // Encode the raw tokens of a small source into a P-file image.
  std::string source = "function y = f(x)\n%#ok\ny = x' + 1; % gone\nend\n";
  MTOK_T<char> tok;
  tok.initialize(reinterpret_cast<const unsigned char*>(source.data()), source.size(), false);
  PfileEncoder encoder;
  // Start of the current raw token. The tokens give only their lengths, and these add up to the
  // position because white space is a token too.
  std::size_t at = 0;
  for (unsigned p; (p = tok.next_token()) != 0;) {
    encoder.add(mtok::kind_of(p), reinterpret_cast<const unsigned char*>(source.data()) + at, mtok::length_of(p));
    at += mtok::length_of(p);
  }
  PfileImage image = encoder.finish(true, 7);
  LEXER_T<char> lexer;
  Seen<char> seen;
  lexer.set_comment_fcn(&record<char>, &seen);
  std::vector<M_token_T<char>> tokens;
  // The file name decides how the bytes are read: `.p` means an encoded image instead of source
  // text.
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
  units_t<char16_t> keep = units<char16_t>("x");
  // The name is enough to be refused: the text itself is ordinary source.
  EXPECT_THROW(lexer.set_buffer(keep.data(), keep.size(), u"f.p", 0),
               fl::except::Exception<ORVANT::legacy_two_part::openPfile>);
}

TEST(LexerCore, Utf16LexerMapsTokenStartsToItsAsciiCopy) {
  LEXER_T<char16_t> lexer;
  units_t<char16_t> keep;
  // The escaped bytes are one character in UTF-8 and one unit in UTF-16, so positions in the ASCII
  // copy match those in the text.
  auto tokens = lex(lexer, "ab = \xc3\xa9 + cd", keep);
  ASSERT_TRUE(lexer.ascii_copy);
  EXPECT_EQ(*lexer.ascii_copy, "ab = ? + cd");
  const auto* text = reinterpret_cast<const char16_t*>(keep.data());
  EXPECT_EQ(lexer.token_map->find_ascii(text), lexer.ascii_base);
  EXPECT_EQ(lexer.token_map->find_ascii(text + 9), lexer.ascii_base + 9);   // `cd`
  EXPECT_EQ(lexer.token_map->find_ascii(text + 2), lexer.ascii_base + 2);   // white space is recorded too
  // Unit 1 is the `b` of `ab`, not the start of a token, and has no entry.
  EXPECT_EQ(lexer.token_map->find_ascii(text + 1), nullptr);
  // The map also works backwards, from the copy to the source.
  EXPECT_EQ(lexer.token_map->find_utf16(lexer.ascii_base + 9), text + 9);
}

}  // namespace
