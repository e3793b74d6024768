// How every mfe command reads a file and says where something stands: one
// line count (CR, LF and CR LF each end a line), columns in characters in
// either width, UTF-16 files by their byte-order mark, and one policy for
// text that cannot be converted.

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::MfeRun;
using mfetest::run_mfe;
using mfetest::write_temp_file;

// A UTF-16 file of the text, with its byte-order mark, in either order.
std::string utf16_file(const std::u16string& text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

// The FILE:LINE:COL of the first error line of `check` (both widths agree or
// the test says so) and of the `tokens` line whose token name is `token`.
std::string check_place(const std::string& width, const std::string& path) {
  const MfeRun r = run_mfe("check " + width + path);
  const std::size_t start = r.out.find(path + ":");
  if (start != 0) return "no error: " + r.out;
  const std::size_t end = r.out.find(": error:");
  return r.out.substr(path.size() + 1, end - path.size() - 1);
}
std::string token_place(const std::string& width, const std::string& path, const std::string& token) {
  const MfeRun r = run_mfe("tokens " + width + path);
  const std::size_t at = r.out.find("\t" + token + "\t");
  if (at == std::string::npos) return "no " + token + ": " + r.out;
  const std::size_t line_start = r.out.rfind('\n', at);
  const std::size_t from = line_start == std::string::npos ? 0 : line_start + 1;
  return r.out.substr(from, at - from);
}

// One error, one place: check in both widths and tokens agree, after CR
// line ends, CR LF line ends, non-ASCII text, a NUL, and in UTF-16 files of
// either byte order.
TEST(MfePlaces, EveryCommandGivesOnePlace) {
  const std::u16string wide = u"s='\u00E9\U0001F600';(1+]\r\n";
  const struct {
    const char* name;
    std::string text;
    const char* place;  // of the stray `]`
  } rows[] = {
      {"cr.m", "x=1;\ry = (1 + ]\r", "2:10"},
      {"crlf.m", "x=1;\r\n\r\ny = (1 + ]\r\n", "3:10"},
      {"mixed_ends.m", "a=1;\rb=2;\nc=3;\r\nd = (1 + ]\n", "4:10"},
      {"accents.m", "s = '\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'; y = (1 + ]\n", "1:21"},
      {"nul.m", std::string("x = 1; % a\0b\ny = (1 + ]\n", 24), "2:10"},
      {"le.m", utf16_file(wide, false), "1:11"},
      {"be.m", utf16_file(wide, true), "1:11"},
  };
  for (const auto& row : rows) {
    const std::string path = write_temp_file(row.name, row.text);
    EXPECT_EQ(check_place("", path), row.place) << row.name;
    EXPECT_EQ(check_place("--utf16 ", path), row.place) << row.name;
    EXPECT_EQ(token_place("", path, "M_MTOK_NEGERR"), row.place) << row.name;
    EXPECT_EQ(token_place("--utf16 ", path, "M_MTOK_NEGERR"), row.place) << row.name;
  }
}

// A UTF-16 file is its text to every command: it parses and writes a
// P-file like the same text in UTF-8.
TEST(MfePlaces, Utf16FilesAreTheirText) {
  const std::string utf8 = write_temp_file("plain8.m", "s = '\xC3\xA9';\nx = [1 2];\n");
  const std::string le = write_temp_file("plain16.m", utf16_file(u"s = '\u00E9';\nx = [1 2];\n", false));
  for (const char* width : {"", "--utf16 "}) {
    const MfeRun a = run_mfe(std::string("parse ") + width + utf8);
    const MfeRun b = run_mfe(std::string("parse ") + width + le);
    EXPECT_EQ(a.status, 0) << width << a.out;
    EXPECT_EQ(b.out, a.out) << width;
    EXPECT_EQ(run_mfe(std::string("check ") + width + le).status, 0) << width;
  }
  const std::string dir = mfetest::temp_dir();
  ASSERT_EQ(run_mfe("pcode " + utf8 + " -o " + dir + "plain8.p").status, 0);
  ASSERT_EQ(run_mfe("pcode " + le + " -o " + dir + "plain16.p").status, 0);
  EXPECT_EQ(run_mfe("tokens " + dir + "plain16.p").out, run_mfe("tokens " + dir + "plain8.p").out);
}

// Text that cannot be converted to the width a command reads it in is an
// error of every command at its first bad sequence; the narrow commands
// read UTF-8 bytes as they are.
TEST(MfePlaces, BadTextIsAnErrorAtItsFirstSequence) {
  const std::string bad8 = write_temp_file("bad8.m", "x = 1;\n% caf\xC3 \xFF\ny = 2;\n");
  const std::string lone = write_temp_file("lone16.m", utf16_file(u"x\n%\xD800\n", true));
  const std::string expected_tail =
      ": error: The input character is not valid in ORVANT statements or expressions. "
      "[ORVANT:legacy_two_part:m_illegal_character]\n";
  for (const char* command : {"check", "parse", "tokens", "ir", "fold"}) {
    const MfeRun r = run_mfe(std::string(command) + " --utf16 " + bad8);
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.out, bad8 + ":2:6" + expected_tail) << command;
    // A lone surrogate cannot become UTF-8 for a narrow command.
    const MfeRun l = run_mfe(std::string(command) + " " + lone);
    EXPECT_EQ(l.status, 1) << command;
    EXPECT_EQ(l.out, lone + ":2:2" + expected_tail) << command;
  }
  const MfeRun p = run_mfe("pcode " + lone + " -o " + mfetest::temp_dir() + "lone16.p");
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.out, lone + ":2:2" + expected_tail);
  EXPECT_EQ(run_mfe("check " + bad8).status, 0);
}

}  // namespace
