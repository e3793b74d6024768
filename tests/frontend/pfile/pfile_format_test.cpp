/*
 * Checks the low-level pieces of the P-file format one at a time: code lengths, scrambling, header
 * checksum, version strings and raw-kind classes. The pieces are called directly on small buffers
 * or values, mostly driven by tables of rows, so a failure points at one rule and not at the
 * reader or writer built on it. The last test calls the image builder, but only with sizes that it
 * must refuse.
 */
#include "frontend/pfile/pfile_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "frontend/pfile/pfile_image.h"
#include "tests/frontend/pfile/pfile_test_util.h"

namespace {

using pfile_test::raised_id;

TEST(PfileFormat, CodesUseTheShortestForm) {
  struct Row {
    std::uint32_t code;
    std::vector<unsigned char> bytes;
  };
  // The rows sit on both sides of each length change. One byte holds 7 bits, two bytes hold 14
  // bits under the prefix 10, three bytes hold 22 bits under the prefix 11: 128 becomes 0x8000 +
  // 0x80 = 80 80, and 16384 becomes 0xC00000 + 0x4000 = C0 40 00.
  const Row rows[] = {
      {0, {0x00}},           {127, {0x7F}},           {128, {0x80, 0x80}},
      {16383, {0xBF, 0xFF}}, {16384, {0xC0, 0x40, 0x00}}, {4194303, {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& r : rows) {
    unsigned char out[3] = {};
    const std::size_t n = pfile::encode_code(r.code, out);
    EXPECT_EQ(std::vector<unsigned char>(out, out + n), r.bytes) << r.code;
  }
}

TEST(PfileFormat, CryptIsItsOwnInverseAndLeavesTheTailAlone) {
  std::vector<unsigned char> data(4 * 300 + 3);
  std::iota(data.begin(), data.end(), 0);
  auto scrambled = data;
  pfile::crypt(scrambled.data(), scrambled.size(), 201);
  // Without this check a crypt that did nothing would pass the inverse test below.
  EXPECT_NE(scrambled, data);
  // The last 3 bytes of a 4n + 3 buffer are not scrambled.
  EXPECT_TRUE(std::equal(data.end() - 3, data.end(), scrambled.end() - 3));
  // The table index wraps modulo 256 (300 groups from seed 201).
  pfile::crypt(scrambled.data(), scrambled.size(), 201);
  EXPECT_EQ(scrambled, data);

  // Three bytes hold no full group of four, so they must come back unchanged.
  unsigned char tiny[3] = {1, 2, 3};
  pfile::crypt(tiny, 3, 9);
  EXPECT_EQ(tiny[0], 1);
  EXPECT_EQ(tiny[2], 3);
}

TEST(PfileFormat, ChecksumCoversEveryHeaderBitThatFitsInTheWord) {
  unsigned char header[32] = {};
  const std::uint32_t base = pfile::pfile_header_checksum(header);
  for (unsigned i = 0; i < 32; ++i) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      unsigned char h[32] = {};
      h[i] = static_cast<unsigned char>(1u << bit);
      // Bytes 16 to 19 hold the checksum itself and are left out. Bit b of byte i counts only
      // while i + b is below 32: in byte 25, bit 6 lands on 31 and counts, bit 7 lands on 32 and
      // is lost.
      const bool counts = !(i >= 16 && i < 20) && i + bit < 32;
      EXPECT_EQ(pfile::pfile_header_checksum(h) != base, counts) << "byte " << i << " bit " << bit;
    }
  }
}

TEST(PfileFormat, VersionStrings) {
  struct Row {
    const char* text;
    bool valid;
  };
  const Row rows[] = {
      {"v01.00", true},  {"v00.00", true},  {"v99.17", true}, {"V01.00", false},
      {"v010.0", false}, {"v0a.00", false}, {"v01:00", false}, {"x01.00", false},
  };
  for (const auto& r : rows) {
    const auto* t = reinterpret_cast<const unsigned char*>(r.text);
    EXPECT_EQ(pfile::is_pfile_version_string(t), r.valid) << r.text;
    EXPECT_EQ(raised_id([&] { pfile::check_pfile_version_string(t); }), r.valid ? "" : "version") << r.text;
  }
}

TEST(PfileFormat, NewVersionRuleForTheHost) {
  auto valid = [](const char* first, const char* second) {
    char header[32] = {};
    std::memcpy(header, first, 6);
    std::memcpy(header + 6, second, 6);
    return isValidNewPfileVersion(header);
  };
  // In these rows the second string decides: v00.99 and v01.00 pass, v01.01 and v02.00 do not, and
  // a first string of v07.03 does no harm.
  EXPECT_TRUE(valid("v01.00", "v01.00"));
  EXPECT_TRUE(valid("v01.00", "v00.00"));
  EXPECT_TRUE(valid("v07.03", "v00.99"));
  EXPECT_FALSE(valid("v01.00", "v01.01"));
  EXPECT_FALSE(valid("v01.00", "v02.00"));
  // A malformed string in either place raises an error instead of giving false.
  EXPECT_EQ(raised_id([&] { valid("v01.00", "V00.00"); }), "version");
  EXPECT_EQ(raised_id([&] { valid("v1.000", "v00.00"); }), "version");
}

TEST(PfileFormat, ClassesOfRawKinds) {
  using pfile::RawClass;
  struct Row {
    unsigned kind;
    RawClass cls;
  };
  const Row rows[] = {
      {0, RawClass::keep},    {13, RawClass::keep},   {14, RawClass::refuse}, {33, RawClass::keep},
      {34, RawClass::refuse}, {40, RawClass::table},  {41, RawClass::keep},   {45, RawClass::table},
      {46, RawClass::table},  {64, RawClass::refuse}, {77, RawClass::refuse}, {95, RawClass::keep},
      {96, RawClass::refuse}, {100, RawClass::keep},  {101, RawClass::keep},  {102, RawClass::block_comment_line},
      {103, RawClass::drop},  {105, RawClass::drop},  {108, RawClass::block_comment_line},
      {110, RawClass::table}, {111, RawClass::drop},  {116, RawClass::drop},  {125, RawClass::refuse},
      {127, RawClass::refuse},
  };
  for (const auto& r : rows) EXPECT_EQ(pfile::pfile_class(r.kind), r.cls) << r.kind;
  // Tables 4 and 5 hold kinds 46 and 45: not in raw-kind order.
  const unsigned kinds[] = {40, 42, 43, 44, 46, 45, 110};
  for (std::size_t t = 0; t < 7; ++t) {
    EXPECT_EQ(pfile::table_raw_kind(t), kinds[t]);
    EXPECT_EQ(pfile::table_of(kinds[t]), static_cast<int>(t));
  }
}

// A payload whose size does not fit the header's 32-bit field is refused with
// the host's numbered range error before a byte of it is read.
TEST(PfileFormat, PayloadBeyondThirtyTwoBitsIsARangeError) {
  const unsigned char byte = 0;
  // Cut to 32 bits these sizes would become 0 and 6, so a range check made after narrowing would
  // miss them.
  for (std::size_t size : {std::size_t{1} << 32, std::size_t{0xFFFFFFFFu} + 7}) {
    try {
      pfile_make_image(&byte, size, 0, true, 0);
      ADD_FAILURE() << "no error for " << size;
    } catch (const fl::except::IMsgIDException& e) {
      const std::string id = e.GetID();
      EXPECT_EQ(id.substr(id.rfind(':') + 1), "numbered");
      const auto& args = e.GetBaseMsgIDObj().arguments();
      ASSERT_EQ(args.size(), 1u);
      EXPECT_EQ(boost::get<long long>(args[0]), 39);
    }
  }
}

}  // namespace
