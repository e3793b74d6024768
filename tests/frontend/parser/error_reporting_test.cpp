// The parser's error reporting outside the automaton: the identifier array,
// reports without a pending error, positions that stay inside the current
// text, the comment callback around the incomplete-input probe, the class
// system's errors and the end-of-input rule of set_incomplete.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include <fl/i18n.h>
#include <kobs/catalog_class.h>
#include <utility/ut_buffer.h>
#include <utility/ut_memory.h>

#include "frontend/parser/parser.h"
#include "tests/frontend/widen.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

using mfetest::widen;

// A parser that can be handed a pending error of the test's own making.
template <class T>
struct Probe : MPARSER_T<T> {
  using Base = MPARSER_T<T>;
  using typename Base::deferred_parse_error;
  using typename Base::uchar_t;

  // The parser works out of the given memory context, so the context has to outlive it: the tests
  // delete the parser first and the context last.
  explicit Probe(_memory_context* memory) : Base(memory, utGetWarningContext()) {}

  void install(deferred_parse_error* error) {
    // install takes ownership. The error held so far is freed before the pointer is overwritten,
    // so callers pass a fresh object from new and never the one already installed.
    delete this->pending_error;
    this->pending_error = error;
    this->error_text = string_literals::EMPTY_STR<T>::value;
  }
  _M_parse_tree_T<T>* parse_text(const std::basic_string<T>& text, ParserGoal goal = 0) {
    // The goal goes to both set_buffer and parse and has to be the same in each. The size leaves
    // out the terminating NUL.
    this->set_buffer(reinterpret_cast<const uchar_t*>(text.c_str()), text.size(), nullptr, goal);
    return this->parse(goal);
  }
  // Without a pending error the result is an empty string, so a comparison with an expected ID
  // fails in the test instead of following a null pointer.
  std::string pending_name() const {
    return this->in_error_mode() ? this->pending()->get_error_msg_and_id("", "").second : std::string();
  }
  // Reports the pending error into a sink of the parser's width; returns the
  // message as narrow text.
  std::string report(char* id) {
    // T decides the sink at compile time, and the branch for the other width is not instantiated.
    // Each width therefore only needs the issue_error form that takes its own sink.
    if constexpr (std::is_same_v<T, char>) {
      std::string storage(8192, '\0');
      _string_buffer b{storage.data(), storage.size()};
      this->issue_error(&b, id);
      // Going through c_str() cuts the result at the first NUL. Returning storage itself would
      // give 8192 characters, and comparisons or searches would see the unused tail.
      return storage.c_str();
    } else {
      std::u16string sink;
      this->issue_error(sink, id);
      return fl::i18n::to_string(sink);
    }
  }
  // The message lands in a local sink and is dropped; callers judge the return value, more,
  // position and id. A null position is passed by the tests that do not need it.
  int probe(const std::basic_string<T>& text, bool* more, std::size_t* position, char* id) {
    const auto* units = reinterpret_cast<const uchar_t*>(text.c_str());
    if constexpr (std::is_same_v<T, char>) {
      std::string storage(8192, '\0');
      _string_buffer b{storage.data(), storage.size()};
      return this->is_more_input_needed(more, position, &b, id, units, text.size());
    } else {
      std::u16string sink;
      return this->is_more_input_needed(more, position, sink, id, units, text.size());
    }
  }
};

// A pending error whose message-ID name is as long as the test wants.
template <class T>
class NamedError final : public ParseErrors_T<T>::deferred_parse_error {
 public:
  explicit NamedError(std::size_t length) : name_(length, 'n') {}
  // No test here raises this error. If the no-argument issue_error were ever used on it, the
  // runtime_error would surface as a failure of that test.
  [[noreturn]] void throwit(const std::string&, const std::string&) const override {
    throw std::runtime_error("not raised in these tests");
  }
  const std::type_info& get_error_typeid() const override { return typeid(NamedError); }
  std::pair<std::u16string, std::string> get_error_msg_and_id(const std::string&,
                                                              const std::string&) const override {
    // The order of the pair matters: message first, ID name second. Both arguments are ignored, so
    // the name always has exactly the length given to the constructor.
    return {u"message", name_};
  }

 private:
  std::string name_;
};

template <class T>
class ParserErrors : public ::testing::Test {
 protected:
  void TearDown() override {
    // The parser has to go before the count, because blocks it still holds would be reported as
    // live. The context is deleted last, after it has been asked.
    delete parser;
    EXPECT_EQ(ut_mem_live_blocks(memory), 0);
    ut_delete_memory_context(memory);
  }
  // Member initializers run in order of declaration, so memory has to stay above parser, whose
  // initializer uses it.
  _memory_context* memory = ut_new_memory_context();
  Probe<T>* parser = new Probe<T>(memory);
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ParserErrors, Widths);

TYPED_TEST(ParserErrors, IdArrayAlwaysEndsInNulAndIsPaddedWithNuls) {
  // The lengths surround the limit of 2047 characters plus NUL: 2046 leaves room for one padding
  // NUL, 2047 fits exactly, 2048 is the first to be cut, and 5000 is cut far inside the name.
  for (std::size_t length : {10u, 2046u, 2047u, 2048u, 5000u}) {
    // The 16 extra bytes are a guard zone. With everything preset to 'z', a missing padding NUL
    // shows up inside the first 2048 bytes and an overrun shows up behind them.
    char id[2048 + 16];
    std::memset(id, 'z', sizeof id);
    this->parser->install(new NamedError<TypeParam>(length));
    this->parser->report(id);
    // For length 10 the name keeps 10 characters and bytes 10 to 2047 must be NUL; for 5000 it
    // keeps 2047 and only byte 2047 is left to check.
    const std::size_t kept = std::min<std::size_t>(length, 2047);
    EXPECT_EQ(std::strlen(id), kept) << length;
    for (std::size_t i = kept; i < 2048; ++i) ASSERT_EQ(id[i], '\0') << length << " at " << i;
    EXPECT_EQ(id[2048], 'z') << "nothing written past the 2048 bytes";
  }
}

TYPED_TEST(ParserErrors, ReportsWithoutAPendingErrorTouchNothing) {
  char id[2048] = "untouched";
  if constexpr (std::is_same_v<TypeParam, char>) {
    char storage[16] = "same";
    // The window opens on the NUL that ends "same", with 12 of the 16 bytes left. Text written
    // there would lengthen the string; pos and room are checked too, since a lone NUL would leave
    // the string equal.
    _string_buffer b{storage + 4, sizeof storage - 4};
    this->parser->issue_error(&b, id);
    EXPECT_EQ(b.pos, storage + 4);
    EXPECT_EQ(b.room, sizeof storage - 4);
    EXPECT_STREQ(storage, "same");
  } else {
    std::u16string sink = u"same";
    this->parser->issue_error(sink, id);
    EXPECT_EQ(sink, u"same");
  }
  EXPECT_STREQ(id, "untouched");
  // With a pending error this form throws it; with none it has to return normally.
  EXPECT_NO_THROW(this->parser->issue_error());
}

TEST(ParserErrorsNarrow, BufferWithoutStorageTakesNothing) {
  _memory_context* memory = ut_new_memory_context();
  {
    // The inner block ends the parser's life before the context is deleted below. There is no
    // fixture here to keep that order.
    Probe<char> parser(memory);
    EXPECT_EQ(parser.parse_text("x = )"), nullptr);
    // The room of 64 is deliberate: a writer that looked only at room would write through the null
    // pointer. Neither field may change.
    _string_buffer none{nullptr, 64};
    char id[2048];
    parser.issue_error(&none, id);
    EXPECT_EQ(none.pos, nullptr);
    EXPECT_EQ(none.room, 64u);
    parser.issue_error(nullptr, id);
    EXPECT_STREQ(id, "ORVANT:legacy_two_part:m_improper_grouping");
  }
  ut_delete_memory_context(memory);
}

TYPED_TEST(ParserErrors, IncompleteInputPositionsStayInsideTheText) {
  // An error far into an earlier, longer text must not leak into the probe.
  ASSERT_EQ(this->parser->parse_text(widen<TypeParam>(std::string(6000, ' ') + "x = )")), nullptr);
  // The earlier parse failed at offset 6004, the ")" after 6000 spaces. The longest text here has
  // 1001 characters, so a position left over from that parse would lie outside each of them.
  struct Case {
    std::string source;
    const char* id;
    bool more;
    long position;  // -1: only checked to lie within the text
  } cases[] = {
      {std::string(1000, '-') + "a", "m_complicated_parse", false, -1},
      {"x = [1 2", "m_incomplete_statement", true, 8},
      {"%{\n still open", "m_unterminated_block_comment", true, 14},
      {"%{\n still open\n", "m_unterminated_block_comment", true, 15},
  };
  for (const Case& c : cases) {
    const std::basic_string<TypeParam> text = widen<TypeParam>(c.source);
    // more starts as the opposite of the expected answer and position starts beyond every text, so
    // an output that the probe fails to set cannot pass by chance.
    bool more = !c.more;
    std::size_t position = 99999;
    char id[2048];
    // The return value is the same for a plain error and for input that merely stops too early;
    // only more tells the two apart.
    EXPECT_EQ(this->parser->probe(text, &more, &position, id), 0x10005) << c.source.substr(0, 20);
    EXPECT_EQ(std::string(id), std::string("ORVANT:legacy_two_part:") + c.id) << c.source.substr(0, 20);
    EXPECT_EQ(more, c.more) << c.source.substr(0, 20);
    EXPECT_LE(position, text.size()) << c.source.substr(0, 20);
    EXPECT_EQ(position, this->parser->full_error_position());
    // In the rows with an exact position it equals the length of the text: "x = [1 2" has 8
    // characters and is reported at 8, one past the last of them.
    if (c.position >= 0) {
      EXPECT_EQ(position, static_cast<std::size_t>(c.position)) << c.source.substr(0, 20);
    }
  }
}

// data is the pointer registered with set_comment_fcn and has to refer to an int. The parameter
// list must match the lexer's callback type.
template <class T>
void count_comment(void* data, const typename LEXER_T<T>::uchar_t*, unsigned long, unsigned short, unsigned long) {
  ++*static_cast<int*>(data);
}

TYPED_TEST(ParserErrors, ProbeLeavesTheCommentCallbackAsItFoundIt) {
  // The steps below share this one lexer, and each starts from the callback state that the step
  // before it left behind, so their order matters.
  auto& lexer = this->parser->lexer;
  const std::basic_string<TypeParam> text = widen<TypeParam>("x = 1 % a comment\n");
  bool more;
  char id[2048];

  // No callback: none is made active.
  EXPECT_EQ(this->parser->probe(text, &more, nullptr, id), 0);
  EXPECT_EQ(lexer.comment_fcn, nullptr);
  EXPECT_FALSE(lexer.comment_fcn_active);

  // An active callback sees nothing of the probe and is active afterwards.
  int comments = 0;
  lexer.set_comment_fcn(&count_comment<TypeParam>, &comments);
  EXPECT_EQ(this->parser->probe(text, &more, nullptr, id), 0);
  // The text does hold one comment, and the real parse further down counts it. Zero here therefore
  // means the probe kept it from the callback.
  EXPECT_EQ(comments, 0);
  EXPECT_TRUE(lexer.comment_fcn_active);

  // A suspended one stays suspended, after a failed probe as well.
  lexer.suspend_comment_fcn();
  EXPECT_EQ(this->parser->probe(widen<TypeParam>("x = ) % c\n"), &more, nullptr, id), 0x10005);
  EXPECT_FALSE(lexer.comment_fcn_active);
  lexer.resume_comment_fcn();
  this->parser->parse_text(text);
  EXPECT_EQ(comments, 1) << "the callback still works for a real parse";
  // comments is a local, while the parser lives until TearDown. Clearing the callback keeps the
  // lexer from holding a pointer to a dead variable.
  lexer.clear_comment_fcn();
}

TYPED_TEST(ParserErrors, ClassSystemKeyIsRaisedUnderItsOwnNameAndReportedLaterAsBadKobs) {
  const std::basic_string<TypeParam> text = widen<TypeParam>("abc + defg");
  // The parse has to succeed, so that the error examined below can only come from kobs_err.
  ASSERT_NE(this->parser->parse_text(text, 2), nullptr);
  using Node = _M_parse_tree_T<TypeParam>;
  Node leaf{};
  leaf.set_tag(kPtLeaf);
  // Offset 6 with length 4 marks "defg" in "abc + defg". The 6 comes back below as the error
  // position.
  leaf.leaf.position = 6;
  leaf.leaf.length = 4;
  const component_ORVANT::catalog_class::key_InvalidClassName key;
  const std::string message = MPARSER_T<TypeParam>::stringFromMsgID(key);
  EXPECT_EQ(message, fl::i18n::to_string(fl::i18n::MessageCatalog::get_message(key, fl::i18n::QvLocale::global())));
  // find with an empty string succeeds on any text, so an empty message would make the later
  // search for it meaningless.
  ASSERT_FALSE(message.empty());
  try {
    this->parser->kobs_err(key, &leaf);
    ADD_FAILURE() << "kobs_err returned";
  } catch (const fl::except::Exception<lt::m_bad_kobs>& e) {
    // The exception's ID carries the name of the class system's key, although its C++ type is the
    // one for m_bad_kobs. The report further down uses the m_bad_kobs name instead.
    EXPECT_NE(e.GetID().find(key.getName()), std::string::npos) << e.GetID();
    const auto& args = e.GetBaseMsgIDObj().arguments();
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(boost::get<std::string>(args[1]), message);
  }
  EXPECT_EQ(this->parser->full_error_position(), 6u);
  // A later report gives the same text under m_bad_kobs's own identifier.
  char id[2048];
  EXPECT_NE(this->parser->report(id).find(message), std::string::npos);
  EXPECT_STREQ(id, "ORVANT:legacy_two_part:m_bad_kobs");
}

TYPED_TEST(ParserErrors, ClassSystemMessageKeepsItsNonAsciiText) {
  ASSERT_NE(this->parser->parse_text(widen<TypeParam>("abc"), 2), nullptr);
  const std::u16string message = u"Klasse \u00bbK\u00ab ung\u00fcltig";
  try {
    // The handler is empty because this test is about the error left pending after the throw. The
    // null leaf means there is no node to take a position from.
    this->parser->kobs_err("kobs:class:Bad", message, nullptr);
  } catch (const fl::except::Exception<lt::m_bad_kobs>&) {
  }
  char id[2048];
  EXPECT_NE(this->parser->report(id).find(fl::i18n::to_string(message)), std::string::npos);
}

TYPED_TEST(ParserErrors, ErrorPositionGivesTheLow32Bits) {
  // The value is 2^32 + 7, so its low 32 bits are 7, while full_error_position has to keep all 64.
  this->parser->set_error_position(0x100000007ull);
  EXPECT_EQ(this->parser->error_position(), 7);
  EXPECT_EQ(this->parser->full_error_position(), 0x100000007ull);
  this->parser->set_error_position(0xffffffffull);
  // The cast compares bit patterns, so the check holds even if error_position returns this value
  // as a negative number.
  EXPECT_EQ(static_cast<std::uint32_t>(this->parser->error_position()), 0xffffffffu);
}

TYPED_TEST(ParserErrors, SetIncompleteReplacesOnlyAnErrorAtTheEndOfInput) {
  struct Case {
    const char* source;
    const char* before;
    const char* after;
  } cases[] = {
      {"function f\n x = 1;\nend\nfunction g\n y = 2;\n", "m_mixed_closed_and_open_function_defs",
       "m_incomplete_statement"},
      {"x = (1 +", "m_incomplete_statement", "m_incomplete_statement"},
      {"if a\n b = 1;\n", "m_missing_end", "m_missing_end"},  // reported at its opener
      {"x = )\n", "m_improper_grouping", "m_improper_grouping"},
  };
  // In the first row f is closed and g is not, and the error sits at offset 42, the length of the
  // text, so it is replaced. In "x = )\n" it sits at 4 of 6 and stays.
  for (const Case& c : cases) {
    EXPECT_EQ(this->parser->parse_text(widen<TypeParam>(c.source)), nullptr);
    EXPECT_EQ(this->parser->pending_name(), std::string("ORVANT:legacy_two_part:") + c.before) << c.source;
    const std::uint64_t at = this->parser->full_error_position();
    this->parser->set_incomplete();
    EXPECT_EQ(this->parser->pending_name(), std::string("ORVANT:legacy_two_part:") + c.after) << c.source;
    EXPECT_EQ(this->parser->full_error_position(), at) << "the position is not changed";
  }
}

TYPED_TEST(ParserErrors, YaccParseStartsClearAndThrowsOnlyOnFailure) {
  using U = typename PARSER_T<TypeParam>::uchar_t;
  const std::basic_string<TypeParam> bad = widen<TypeParam>("x = )");
  // set_buffer and yacc_parse are separate statements and the first gets a bare pointer, so the
  // text is a named string that lives through both.
  this->parser->set_buffer(reinterpret_cast<const U*>(bad.c_str()), bad.size(), nullptr, 0);
  EXPECT_THROW(this->parser->yacc_parse(0), fl::except::Exception<lt::m_improper_grouping>);
  const std::basic_string<TypeParam> good = widen<TypeParam>("x = 1;\n");
  this->parser->set_buffer(reinterpret_cast<const U*>(good.c_str()), good.size(), nullptr, 0);
  // The failed parse before this one left its error pending. The same parser is used again to show
  // that a new parse drops it.
  const auto* root = this->parser->yacc_parse(0);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->is_list_of(FileGoal));
  EXPECT_FALSE(this->parser->in_error_mode());
}

// The class system's errors leave parse at once as exceptions; the probe
// and the legality test still answer with their results.
TYPED_TEST(ParserErrors, ProbeTurnsAnErrorRaisedAtOnceIntoItsResult) {
  const std::basic_string<TypeParam> text = widen<TypeParam>("y = a(1)@B");
  bool more = true;
  std::size_t position = 99;
  char id[2048];
  EXPECT_EQ(this->parser->probe(text, &more, &position, id), 0x10005);
  EXPECT_FALSE(more);
  EXPECT_EQ(position, 7u) << "the last token of a(1)";
  EXPECT_STREQ(id, "ORVANT:legacy_two_part:m_bad_kobs");
  EXPECT_TRUE(this->parser->in_error_mode());

  // The legality test answers 0 where the parser would throw. The next line shows that "@B" after
  // a plain name is accepted, so it is the index before it that is refused.
  EXPECT_EQ(mps_is_syntactically_legal_M(widen<TypeParam>("a(1)@B").c_str()), 0);
  EXPECT_EQ(mps_is_syntactically_legal_M(widen<TypeParam>("a@B").c_str()), 1);
}

TYPED_TEST(ParserErrors, RepeatedReportsGiveTheSameMessageAndKeepTheError) {
  ASSERT_EQ(this->parser->parse_text(widen<TypeParam>("x = while")), nullptr);
  char first_id[2048], second_id[2048];
  const std::string first = this->parser->report(first_id);
  const std::string second = this->parser->report(second_id);
  // Two empty messages would also be equal, so this check gives the comparison below its meaning.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first_id, second_id);
  EXPECT_TRUE(this->parser->in_error_mode());
  if constexpr (std::is_same_v<TypeParam, char>) {
    // The narrow form appends: the second message follows the first's NUL.
    std::string storage(4096, 'z');
    // The storage is filled with 'z', so each NUL found in the compared part was written by
    // issue_error. The null id shows that the ID array is optional.
    _string_buffer b{storage.data(), storage.size()};
    this->parser->issue_error(&b, nullptr);
    this->parser->issue_error(&b, nullptr);
    // Each message takes its length plus one for the NUL, so two of 20 characters would fill 42
    // bytes. The NULs are added as characters, because the literal "\0" would append nothing.
    EXPECT_EQ(storage.substr(0, 2 * (first.size() + 1)), first + '\0' + first + '\0');
    EXPECT_EQ(b.pos, storage.data() + 2 * (first.size() + 1));
  }
}

TYPED_TEST(ParserErrors, SignalledErrorTakesTheLastLeafAndLeavesThePendingErrorAlone) {
  ASSERT_NE(this->parser->parse_text(widen<TypeParam>("abc"), 2), nullptr);
  using Node = _M_parse_tree_T<TypeParam>;
  Node leaves[2] = {};
  leaves[0].set_tag(kPtLeaf);
  leaves[1].set_tag(kPtLeaf);
  leaves[0].leaf.position = 3;
  leaves[1].leaf.position = 11;
  Node node{};
  node.set_tag(kPtInterior);
  node.node.count = 2;
  // children points at the local array, so leaves has to outlive node. The positions 3 and 11
  // differ to show which leaf is taken.
  node.node.children = leaves;
  const std::basic_string<TypeParam> text = widen<TypeParam>("name");
  EXPECT_EQ(this->parser->signal_current_error(text.c_str(), &node), 11u);
  EXPECT_EQ(this->parser->full_error_position(), 11u);
  EXPECT_FALSE(this->parser->in_error_mode());
  // The offset is read before the call, so the expected value cannot be affected by it. With a
  // null node the position falls back to the current token.
  const std::uint64_t current = this->parser->current().offset;
  EXPECT_EQ(this->parser->signal_current_error(text.c_str(), nullptr), current);
}

}  // namespace

namespace {

// A NUL in a comment or a string is a character of the text: errors after
// it keep their own line and column.
TYPED_TEST(ParserErrors, LocationsCountPastNulCharacters) {
  using T = TypeParam;
  using U = typename Probe<T>::uchar_t;
  const std::basic_string<T> name = widen<T>("f.m");
  for (const char* before : {"x = 1; % a", "s = 'a"}) {
    std::string narrow = std::string(before) + '\0' + (before[0] == 's' ? "b';\ny = )" : "b\ny = )");
    const std::basic_string<T> text(narrow.begin(), narrow.end());
    this->parser->set_buffer(reinterpret_cast<const U*>(text.c_str()), text.size(), name.c_str(), 0);
    ASSERT_EQ(this->parser->parse(0), nullptr) << before;
    char id[2048];
    const std::string message = this->parser->report(id);
    EXPECT_NE(message.find("Line: 2 Column: 5"), std::string::npos) << before << ": " << message;
  }
}

}  // namespace
