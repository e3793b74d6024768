// Round trip through the host tokenizer: the raw tokens read back from a
// written P-file are the source's raw tokens without white space and ordinary
// comments, with equal texts and the source's line numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <array/mx_array.h>
#include <path/mp_path.h>
#include <tokenizer/mtok.h>

#include "frontend/pfile/makepfile.h"
#include "frontend/pfile/pwrite.h"
#include "tests/frontend/pfile/pfile_test_util.h"

namespace fs = std::filesystem;

namespace {

using namespace pfile_test;

// The tokens that a P-file of `text` must read back as.
std::vector<ReadToken> expected_tokens(const std::string& text) {
  MTOK_T<char> tok;
  MTOK_T<char>::initialize_state(&tok.state);
  tok.initialize(reinterpret_cast<const unsigned char*>(text.data()), text.size(), false);
  std::vector<ReadToken> out;
  // The tokenizer returns lengths but no positions, so the start of a token is the sum of all
  // lengths before it. Dropped tokens must be added too, or every later text would shift.
  std::size_t offset = 0;
  int line = 1;
  // A packed word holds the kind in its low 7 bits and the length from bit 8 up; 0 ends the text.
  // A three-letter name of kind 40 is 3 * 256 + 40 = 808.
  for (unsigned packed; (packed = tok.next_token()) != 0;) {
    const unsigned kind = packed & 127;
    const std::size_t length = packed >> 8;
    std::string t = text.substr(offset, length);
    offset += length;
    switch (pfile::pfile_class(kind)) {
      case pfile::RawClass::keep:
        // Line ends read back as one line feed, element-separating blanks as a comma.
        if (kind == 100 || kind == 101) t = "\n";
        if (kind == 51) t = ",";
        out.push_back({kind, t, line});
        if (kind == 100 || kind == 101) ++line;
        break;
      case pfile::RawClass::table:
        out.push_back({kind, t, line});
        break;
      case pfile::RawClass::block_comment_line:
        // A block comment line gives no token of its own but still takes up a source line, so
        // later tokens keep their true line numbers.
        ++line;
        break;
      case pfile::RawClass::drop:
        break;
      case pfile::RawClass::refuse:
        ADD_FAILURE() << "refused kind " << kind << " in a fixture";
        break;
    }
  }
  return out;
}

class RoundTrip : public ::testing::Test {
 protected:
  TempDir tmp_{"pfile_roundtrip"};
  // This reference is bound through tmp_, and members are initialized in declaration order, so
  // tmp_ has to stay declared first.
  const fs::path& dir_ = tmp_.path();
};

TEST_F(RoundTrip, SourcesReadBackAsTheirTokens) {
  const auto files = round_trip_sources();
  // Guards against an empty source folder, with which the loop would pass without testing
  // anything.
  ASSERT_GE(files.size(), 4u);
  for (const auto& src : files) {
    const fs::path target = dir_ / src.filename().replace_extension(".p");
    pwrite(src, target);
    Pread r;
    r.getData(reinterpret_cast<const unsigned char*>(target.c_str()));
    const auto expected = expected_tokens(slurp(src));
    EXPECT_FALSE(expected.empty()) << src;
    EXPECT_EQ(tokens_of(r), expected) << src;
  }
}

TEST_F(RoundTrip, RefusedTokenFromTheTokenizer) {
  const fs::path src = dir_ / "bad.m";
  std::ofstream(src) << "x = 1 != 2;\n";
  const fs::path target = dir_ / "bad.p";
  EXPECT_EQ(raised_id([&] { pwrite(src, target); }), "screen");
  // A refused token must not leave a partial P-file behind.
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(RoundTrip, GatewayWritesAndTellsThePathLibrary) {
  const fs::path src = dir_ / "g.m";
  std::ofstream(src) << "y = 2;\n";
  const std::string target = (dir_ / "g.p").string();
  mxArray_tag* in[4] = {mxCreateString(src.c_str()), mxCreateString(target.c_str()), mxCreateLogicalScalar(true),
                        mxCreateDoubleScalar(1)};
  mfehost::path::clear_records();

  // Argument counts are checked before anything is opened.
  EXPECT_EQ(raised_id([&] { mps_makepfile(0, nullptr, 1, in); }), "minrhs");
  EXPECT_EQ(raised_id([&] { mps_makepfile(0, nullptr, 4, in); }), "maxrhs");
  EXPECT_EQ(raised_id([&] { mps_makepfile(1, nullptr, 2, in); }), "maxlhs");
  // Borrows two elements of the array above; the double in first place is what makes the call
  // fail.
  mxArray_tag* not_text[2] = {in[3], in[1]};
  EXPECT_EQ(raised_id([&] { mps_makepfile(0, nullptr, 2, not_text); }), "numbered");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(mfehost::path::changed_files().empty());

  mps_makepfile(0, nullptr, 2, in);
  // Bytes 6 to 11 are the second version string. Without the third argument it is v00.00; a true
  // third argument turns it into v01.00.
  EXPECT_EQ(slurp(target).substr(6, 6), "v00.00");
  mps_makepfile(0, nullptr, 3, in);
  EXPECT_EQ(slurp(target).substr(6, 6), "v01.00");
  // Each successful write reports its target once, so two writes to one path give two equal
  // entries.
  EXPECT_EQ(mfehost::path::changed_files(), (std::vector<std::string>{target, target}));
  EXPECT_EQ(mfehost::path::refreshes(), (std::vector<int>{1, 1}));

  // A failed write tells the path library nothing.
  mfehost::path::clear_records();
  mxArray_tag* missing[2] = {mxCreateString((dir_ / "none.m").c_str()), in[1]};
  EXPECT_EQ(raised_id([&] { mps_makepfile(0, nullptr, 2, missing); }), "openMfile");
  EXPECT_TRUE(mfehost::path::changed_files().empty());
  // The second element of missing belongs to the main array and is freed by the loop below;
  // freeing it here as well would be a double free.
  mxDestroyArray(missing[0]);
  for (auto* a : in) mxDestroyArray(a);
}

TEST(BuiltinTable, RecordHoldsOnlyTheTerminatorAndTheBuildTime) {
  const BuiltinTableRecord* r = QueryVKFcnTable_m_parser();
  ASSERT_NE(r, nullptr);
  // A second call must return the same record, not a new one.
  EXPECT_EQ(r, QueryVKFcnTable_m_parser());
  const auto* entries = static_cast<const unsigned char*>(r->entries);
  EXPECT_EQ(std::vector<unsigned char>(entries, entries + 16), std::vector<unsigned char>(16, 0));
  EXPECT_EQ(r->reserved1, 0u);
  EXPECT_EQ(r->reserved2, 0u);
  EXPECT_GT(r->build_time, 1700000000u);  // after 2023
  EXPECT_EQ(r->build_time % 86400, 0u);   // the build day at midnight UTC
}

}  // namespace
