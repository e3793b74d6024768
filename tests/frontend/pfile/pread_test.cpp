/*
 * Tests the P-file reader by handing it images built in memory and comparing the tokens, texts and
 * line numbers it serves with the expected ones. Good images come from the encoder; malformed ones
 * are spoiled copies or forged payloads, with the checksum recomputed where the damage has to get
 * past the header check. Further tests move the cursor in both directions, read from disk and make
 * single allocations fail. The character set and the allocation failure counter are shared by the
 * process, so the tests that change them set them back before they end.
 */
#include "frontend/pfile/pread.h"

#include "frontend/lexer/pcode_tokens.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <services/services.h>
#include <utility/ut_memory.h>

#include "tests/frontend/pfile/pfile_test_util.h"

namespace {

using namespace pfile_test;

// A small file over every table, two line ends and a block comment line.
const std::vector<RawToken> kSample = {
    {40, "x"},   {95, "="},   {42, "1"},  {70, "+"},        {40, "x"},     {50, ";"}, {100, "\n"},
    {106, "%{"}, {44, "'a'"}, {43, "2i"}, {46, "!ls"},      {40, "disp"}, {45, "on"},
    {110, "%#ok"}, {101, "\n"}, {8, "end"},
};

// The process id keeps parallel runs from sharing a file. Only the path is made here; creating and
// removing the file is up to the caller.
std::filesystem::path temp_path(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("pread_test_" + std::to_string(getpid()) + "_" + name);
}

void write_file(const std::filesystem::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(Pread, ReadsBackTokensTextsAndLines) {
  const Bytes image = encode(kSample);
  const std::vector<ReadToken> expected = {
      {40, "x", 1},    {95, "=", 1},   {42, "1", 1},    {70, "+", 1},   {40, "x", 1},
      {50, ";", 1},    {100, "\n", 1}, {44, "'a'", 3},  {43, "2i", 3},  {46, "!ls", 3},
      {40, "disp", 3}, {45, "on", 3},  {110, "%#ok", 3}, {101, "\n", 3}, {8, "end", 4},
  };
  EXPECT_EQ(read_back(image), expected);
}

TEST(Pread, SharedTextsAndTheEnd) {
  const Bytes image = encode(kSample);
  Pread r;
  r.getData(image.data(), image.size());
  // Compares the pointers, not the characters: equal addresses show that the text is stored once.
  EXPECT_EQ(r.getSpelling(0), r.getSpelling(4));  // one entry for both x's
  EXPECT_EQ(r.table(0).count, 2);                 // x, disp
  // A step beyond the stream stops at the end position, one past the last token, and a further
  // step stays there.
  r.step(1000);
  EXPECT_EQ(r.currentIndex(), static_cast<int>(r.tokenCount()));
  EXPECT_STREQ(r.getSpelling(), "not reserved 0");
  EXPECT_EQ(mtok_convert(r.getRawKind()), M_EOI);
  r.step();
  EXPECT_EQ(r.currentIndex(), static_cast<int>(r.tokenCount()));
  // The argument is an index into the stream and not a distance from the cursor; an index outside
  // it gives the text of the end token.
  EXPECT_STREQ(r.getSpelling(-5), "not reserved 0");
  EXPECT_STREQ(r.getSpelling(1 << 30), "not reserved 0");
  EXPECT_STREQ(r.getM(nullptr, 3), "");
}

TEST(Pread, StepsBackOverLineEndsAndBlockCommentLines) {
  const Bytes image = encode(kSample);
  Pread r;
  r.getData(image.data(), image.size());
  r.step(7);  // past the block comment line (index 7) onto 'a' (index 8), line 3
  ASSERT_EQ(r.currentIndex(), 8);
  ASSERT_EQ(r.getLine(), 3);
  r.step(-1);  // onto the block comment line, then past it onto the line end
  EXPECT_EQ(r.currentIndex(), 6);
  EXPECT_EQ(r.getLine(), 1);
  r.step(-100);
  EXPECT_EQ(r.currentIndex(), 0);
  // This is the smallest int, written as a difference because 2147483648 does not fit in an int.
  // It has no positive counterpart, so a step that simply negated its argument would overflow.
  r.step(-2147483647 - 1);
  EXPECT_EQ(r.currentIndex(), 0);
}

TEST(Pread, LeadingBlockCommentLinesAreCountedNotServed) {
  const Bytes image = encode({{102, "%{"}, {107, "x"}, {108, "%}"}, {40, "a"}});
  Pread r;
  r.getData(image.data(), image.size());
  EXPECT_EQ(r.getRawKind(), 40u);
  EXPECT_EQ(r.getLine(), 4);
}

TEST(Pread, EmptySourceGivesAnEmptyStream) {
  const Bytes image = encode({});
  EXPECT_EQ(pfile::get_be32(image.data() + pfile::kTokenCountAt), 0u);
  // The seven table counts of 4 bytes each make up the 28 bytes. Seed 7 is the default of encode,
  // which lets the two images be compared byte by byte.
  EXPECT_EQ(image, forge(Bytes(28, 0), 0, 7));  // a payload of 28 zero bytes
  EXPECT_TRUE(read_back(image).empty());
}

TEST(Pread, CodeOfAnEmptyTableBelongsToTheNextNonEmptyOne) {
  // c0 = 2, c1 = 1, c2 = 0, c3 = 1: bases 128, 130, 131, 131; code 131 is the
  // first string literal.
  const Bytes p = payload({2, 1, 0, 1, 0, 0, 0}, std::string("a\0b\0" "1\0" "'s'\0", 10),
                          {0x80, 0x83, 0x80, 0x82, 0x80, 0x81});
  // The bytes 80 83 give code 131, 80 82 give 130 and 80 81 give 129. Tables 2 and 3 both start at
  // 131, but table 2 is empty, so 131 is the entry of table 3. Code 129 is the second name, b; the
  // name a has code 128 and is not used.
  const std::vector<ReadToken> expected = {{44, "'s'", 1}, {42, "1", 1}, {40, "b", 1}};
  EXPECT_EQ(read_back(forge(p, 3)), expected);
}

TEST(Pread, ThreeByteCodesReachTheLaterStrings) {
  std::vector<RawToken> tokens;
  // Names are numbered from 128, so v16256 gets code 16384, the first that needs three bytes. The
  // literal comes after all 16400 names, at 128 + 16400 = 16528.
  for (int i = 0; i < 16400; ++i) tokens.push_back({40, "v" + std::to_string(i)});
  tokens.push_back({44, "'last'"});
  const auto back = read_back(encode(tokens));
  ASSERT_EQ(back.size(), tokens.size());
  EXPECT_EQ(back[16399].text, "v16399");
  EXPECT_EQ(back.back().text, "'last'");
}

TEST(Pread, StringLiteralsAreServedAsUtf8) {
  svSetDefaultCharacterSet("ISO-8859-1");
  const Bytes image = encode({{44, "'\xE9'"}, {44, "'z'"}});
  std::vector<ReadToken> back;
  Pread r;
  r.getData(image.data(), image.size());
  // Set back before the checks. The texts below are already UTF-8 at this point, so the conversion
  // belongs to getData and not to getSpelling.
  svSetDefaultCharacterSet("UTF-8");
  EXPECT_STREQ(r.getSpelling(0), "'\xC3\xA9'");
  EXPECT_STREQ(r.getSpelling(1), "'z'");
  // The first literal takes 3 bytes and a NUL in the source set, 4 in all; its accented letter
  // grows to two bytes, which moves the second literal to 5.
  EXPECT_EQ(r.table(3).offsets[1], 5);  // moved by one
}

TEST(Pread, SameBufferReadsTwiceAndIsLeftUnchanged) {
  const Bytes image = encode(kSample);
  const Bytes copy = image;
  Pread r;
  r.getData(image.data(), image.size());
  const auto first = tokens_of(r);
  // Loading again into a used reader must replace the old tokens, not add to them.
  r.getData(image.data(), image.size());
  EXPECT_EQ(tokens_of(r), first);
  // The body is scrambled in the image, so the reader has to undo that in memory of its own.
  EXPECT_EQ(image, copy);
}

TEST(Pread, SeedsChangeOnlyTheScrambleWordChecksumAndBody) {
  const Bytes a = encode(kSample, true, 1);
  const Bytes b = encode(kSample, true, 254);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < 32; ++i) {
    // Bytes 13 and 14 depend on the seed, and bytes 16 to 19 are the checksum that covers them.
    const bool may_differ = i == 13 || i == 14 || (i >= 16 && i < 20);
    if (!may_differ) {
      EXPECT_EQ(a[i], b[i]) << i;
    }
  }
  EXPECT_EQ(read_back(a), read_back(b));
  // The writer's flag picks the second version string.
  const Bytes old = encode(kSample, false);
  EXPECT_EQ(std::string(old.begin() + 6, old.begin() + 12), "v00.00");
  EXPECT_EQ(std::string(a.begin() + 6, a.begin() + 12), "v01.00");
}

TEST(Pread, ReadsFromDisk) {
  const auto path = temp_path("good.p");
  write_file(path, encode(kSample));
  Pread r;
  r.getData(reinterpret_cast<const unsigned char*>(path.c_str()));
  EXPECT_EQ(tokens_of(r).size(), 15u);
  std::filesystem::remove(path);
}

// One row per malformed file: how to spoil a good image, and the error.
TEST(Pread, ErrorTable) {
  const Bytes good = encode(kSample);
  const std::size_t body = good.size() - 32;
  struct Row {
    const char* what;
    std::function<Bytes()> make;
    const char* id;
  };
  // Each row spoils its own copy of the good image, so rows cannot affect one another. The inner
  // lambda captures by value because spoil is a parameter that is gone once this function returns.
  auto with = [&](std::function<void(Bytes&)> spoil) {
    return [=] {
      Bytes b = good;
      spoil(b);
      return b;
    };
  };
  // The length is given explicitly because the terminating NUL is part of the table; a plain
  // literal would stop before it.
  const std::string two("a\0", 2);
  // The rows show the order of the checks. A bad version is reported although the checksum no
  // longer matches, so versions are checked first. Header damage without reseal stops at
  // corruptPfile_0, while resealed rows get through to the size and payload checks. In the payload
  // rows, 80 81 is code 129 where one string allows only 128, and 80 32 is code 50 in two bytes
  // where one would do.
  const Row rows[] = {
      {"short header", [&] { return Bytes(good.begin(), good.begin() + 31); }, "corruptPfile_2"},
      {"empty file", [&] { return Bytes(); }, "corruptPfile_2"},
      {"flipped header byte", with([](Bytes& b) { b[22] ^= 0x01; }), "corruptPfile_0"},
      {"flipped scramble seed", with([](Bytes& b) { b[13] ^= 0x10; }), "corruptPfile_0"},
      {"bad first version", with([](Bytes& b) { b[0] = 'V'; }), "version"},
      {"bad second version", with([](Bytes& b) { b[9] = '-'; }), "version"},
      {"body one byte short", [&] { return Bytes(good.begin(), good.end() - 1); }, "corruptPfile_1"},
      {"body size too large", with([&](Bytes& b) { pfile::put_be32(&b[24], body + 1); reseal(b); }), "corruptPfile_1"},
      {"body size too small", with([&](Bytes& b) { pfile::put_be32(&b[24], body - 1); reseal(b); }), "corruptPfile_3"},
      {"flipped zlib header", with([](Bytes& b) { b[32] ^= 0x40; }), "corruptPfile_3"},
      {"flipped body tail", with([](Bytes& b) { b[b.size() - 2] ^= 0x01; }), "corruptPfile_3"},
      {"payload size off by one", with([](Bytes& b) { b[31] += 1; reseal(b); }), "corruptPfile_3"},
      {"token count too large", with([](Bytes& b) { b[23] += 1; reseal(b); }), "corruptPfile_3"},
      {"token count too small", with([](Bytes& b) { b[23] -= 1; reseal(b); }), "corruptPfile_3"},
      {"forged huge counts", with([](Bytes& b) {
         // Token count and payload size both claim 4294967295. The checksum is made to match, so
         // the reader has to reject the numbers themselves.
         pfile::put_be32(&b[20], 0xFFFFFFFFu);
         pfile::put_be32(&b[28], 0xFFFFFFFFu);
         reseal(b);
       }), "corruptPfile_3"},
      {"payload below the counts", [&] { return forge(Bytes(27, 0), 0); }, "corruptPfile_3"},
      {"more strings than NULs", [&] { return forge(payload({3, 0, 0, 0, 0, 0, 0}, two, {}), 0); }, "corruptPfile_3"},
      {"huge string count", [&] { return forge(payload({0xFFFFFFFFu, 0, 0, 0, 0, 0, 0}, two, {}), 0); }, "corruptPfile_3"},
      {"code past the tables", [&] { return forge(payload({1, 0, 0, 0, 0, 0, 0}, two, {0x80, 0x81}), 1); }, "corruptPfile_3"},
      {"table code without tables", [&] { return forge(payload({0, 0, 0, 0, 0, 0, 0}, "", {0x80, 0x80}), 1); }, "corruptPfile_3"},
      {"raw kind never written", [&] { return forge(payload({0, 0, 0, 0, 0, 0, 0}, "", {102}), 1); }, "corruptPfile_3"},
      {"refused raw kind", [&] { return forge(payload({0, 0, 0, 0, 0, 0, 0}, "", {14}), 1); }, "corruptPfile_3"},
      {"table kind as one byte", [&] { return forge(payload({1, 0, 0, 0, 0, 0, 0}, two, {40}), 1); }, "corruptPfile_3"},
      {"cut two-byte code", [&] { return forge(payload({1, 0, 0, 0, 0, 0, 0}, two, {0x80}), 1); }, "corruptPfile_3"},
      {"cut three-byte code", [&] { return forge(payload({0, 0, 0, 0, 0, 0, 0}, "", {0xC0, 0x40}), 1); }, "corruptPfile_3"},
      {"long form of a short code", [&] { return forge(payload({0, 0, 0, 0, 0, 0, 0}, "", {0x80, 0x32}), 1); }, "corruptPfile_3"},
      {"bytes after the stream", [&] { return forge(payload({0, 0, 0, 0, 0, 0, 0}, "", {50, 50}), 1); }, "corruptPfile_3"},
      {"string literal not in the set", [&] { return forge(payload({0, 0, 0, 1, 0, 0, 0}, std::string("'\xFF'\0", 4), {0x80, 0x80}), 1); }, "corruptPfile_3"},
  };
  for (const auto& row : rows) {
    const Bytes image = row.make();
    Pread r;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(raised_id([&] { r.getData(image.data(), image.size()); }), row.id) << row.what;
    // A reader that worked through a forged count near 2^32 would show up here as a slow row.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << row.what;
    // A failed read leaves an empty reader that is still safe to use.
    EXPECT_EQ(r.getRawKind(), 0u) << row.what;
    // Moving the cursor after a failed read must stay at the end of an empty stream.
    r.step(3);
    EXPECT_STREQ(r.getSpelling(), "not reserved 0") << row.what;
  }
}

TEST(Pread, ErrorsReadingFromDisk) {
  EXPECT_EQ(raised_id([] {
              Pread r;
              r.getData(reinterpret_cast<const unsigned char*>("/nonexistent/dir/x.p"));
            }),
            "openPfile");
  EXPECT_EQ(raised_id([] {
              Pread r;
              r.getData(reinterpret_cast<const unsigned char*>(std::filesystem::temp_directory_path().c_str()));
            }),
            "openPfile");
  const auto fifo = temp_path("fifo.p");
  // Has to be an ASSERT: if the pipe were not created, the read would fail with the same ID for a
  // missing file and the test would prove nothing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // No process writes to this pipe, so a plain blocking open for reading would hang the test
  // instead of raising an error.
  EXPECT_EQ(raised_id([&] {
              Pread r;
              r.getData(reinterpret_cast<const unsigned char*>(fifo.c_str()));
            }),
            "openPfile");
  std::filesystem::remove(fifo);

  const Bytes good = encode(kSample);
  const auto path = temp_path("bad.p");
  struct Row {
    Bytes bytes;
    const char* id;
  };
  Bytes flipped = good;
  // This is the top bit of the token count, at 20 + 7 = 27 below 32, so the checksum covers it.
  flipped[20] ^= 0x80;
  const Row rows[] = {
      {Bytes(good.begin(), good.begin() + 10), "corruptPfile_2"},
      {flipped, "corruptPfile_0"},
      {Bytes(good.begin(), good.end() - 3), "corruptPfile_1"},
  };
  for (const auto& row : rows) {
    write_file(path, row.bytes);
    Pread r;
    EXPECT_EQ(raised_id([&] { r.getData(reinterpret_cast<const unsigned char*>(path.c_str())); }), row.id);
  }
  std::filesystem::remove(path);
}

// Every allocation of a read can fail: the read raises nomem and leaks nothing.
TEST(Pread, AllocationFailureAtEachPoint) {
  // Built before a failure is armed, so that the failing allocation is one of the reader's and not
  // the encoder's.
  const Bytes image = encode(kSample);
  _memory_context* ctx = utGetMemoryContext();
  bool succeeded = false;
  long n = 1;
  // Each round makes the n-th allocation fail. The first n beyond the last allocation of a read
  // lets it succeed and ends the loop; 200 is only a stop for a read that never does.
  for (; n < 200 && !succeeded; ++n) {
    // Counted before the reader exists and compared after the inner block has destroyed it, so
    // memory held by the reader itself does not look like a leak.
    const long live = ut_mem_live_blocks(ctx);
    {
      Pread r;
      ut_mem_fail_nth(ctx, n);
      const std::string id = raised_id([&] { r.getData(image.data(), image.size()); });
      succeeded = id.empty();
      // Disarmed right after the read, because in the successful round the failure is still
      // pending and would hit some later allocation.
      ut_mem_fail_nth(ctx, 0);
      if (!succeeded) {
        EXPECT_EQ(id, "nomem") << n;
      }
    }
    EXPECT_EQ(ut_mem_live_blocks(ctx), live) << n;
  }
  EXPECT_TRUE(succeeded);
  // The loop adds one more after the successful round: a success at n = 9 leaves n at 10, after
  // eight failures.
  EXPECT_GT(n, 5);  // body, payload, tables, offsets and token arrays all failed once
}

}  // namespace
