#include "frontend/pfile/pwrite.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <utility/ut_memory.h>

#include "tests/frontend/pfile/fake_scanner.h"
#include "tests/frontend/pfile/pfile_test_util.h"

namespace fs = std::filesystem;

namespace {

using namespace pfile_test;

class PwriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pwrite_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string file(const std::string& name, const std::string& contents) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << contents;
    return p.string();
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  static std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in the folder, so that a left-over temporary file shows.
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void write(const std::string& source, const std::string& target, bool flag = true) {
    FakeScanner scanner;
    pwrite_with_scanner(source.c_str(), target.c_str(), flag, scanner);
  }
  std::vector<ReadToken> read_file(const std::string& p) {
    Pread r;
    r.getData(reinterpret_cast<const unsigned char*>(p.c_str()));
    return tokens_of(r);
  }

  fs::path dir_;
};

TEST_F(PwriteTest, WritesWhatReadsBack) {
  const std::string src = file("a.m", "x = x + 12; % note\nx = x + 12; 'it' %#ok\n");
  write(src, path("a.p"));
  Pread r;
  r.getData(reinterpret_cast<const unsigned char*>(path("a.p").c_str()));
  EXPECT_EQ(r.table(0).count, 1);  // x once
  EXPECT_EQ(r.table(1).count, 1);  // 12 once
  const std::vector<ReadToken> expected = {
      {40, "x", 1},  {95, "=", 1}, {40, "x", 1},    {70, "+", 1},      {42, "12", 1},  {50, ";", 1},
      {100, "\n", 1}, {40, "x", 2}, {95, "=", 2},    {40, "x", 2},      {70, "+", 2},   {42, "12", 2},
      {50, ";", 2},  {44, "'it'", 2}, {110, "%#ok", 2}, {100, "\n", 2},
  };
  EXPECT_EQ(tokens_of(r), expected);
  EXPECT_EQ(listing(), (std::vector<std::string>{"a.m", "a.p"}));
}

TEST_F(PwriteTest, EmptySourceAndShortSources) {
  write(file("e.m", ""), path("e.p"));
  EXPECT_TRUE(read_file(path("e.p")).empty());
  // Fewer than six bytes are never a compiled-runtime file.
  write(file("v.m", "VabQZ"), path("v.p"));
  EXPECT_EQ(read_file(path("v.p")).size(), 1u);
}

TEST_F(PwriteTest, ErrorsLeaveNoTarget) {
  struct Row {
    const char* what;
    std::string source;
    const char* id;
  };
  const Row rows[] = {
      {"compiled runtime file", "V\x01\x02QZX and more", "zyrFile"},
      {"NUL in a string literal", std::string("x = 'a\0b';\n", 11), "NullChar"},
      {"NUL in a pragma comment", std::string("%#ok\0\n", 6), "NullChar"},
      {"bad character", "x = #;\n", "screen"},
  };
  for (const auto& row : rows) {
    const std::string src = file("s.m", row.source);
    EXPECT_EQ(raised_id([&] { write(src, path("s.p")); }), row.id) << row.what;
    EXPECT_EQ(listing(), std::vector<std::string>{"s.m"}) << row.what;
  }
  EXPECT_EQ(raised_id([&] { write(path("missing.m"), path("s.p")); }), "openMfile");
  EXPECT_EQ(raised_id([&] { write(dir_.string(), path("s.p")); }), "openMfile");
  // A FIFO without a writer is refused at once instead of blocking the open.
  ASSERT_EQ(mkfifo(path("fifo.m").c_str(), 0600), 0);
  EXPECT_EQ(raised_id([&] { write(path("fifo.m"), path("s.p")); }), "openMfile");
  fs::remove(path("fifo.m"));
  const std::string src = file("s.m", "x\n");
  EXPECT_EQ(raised_id([&] { write(src, path("no/such/dir/s.p")); }), "unableToOpenPfile");
}

TEST_F(PwriteTest, RefusedKindIsNamedInTheError) {
  const std::string src = file("s.m", "#");
  try {
    write(src, path("s.p"));
    FAIL() << "no error";
  } catch (const fl::except::Exception<ORVANT::legacy_two_part::screen>& e) {
    const auto& args = e.GetBaseMsgIDObj().arguments();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(boost::get<std::string>(args[0]), "64");
  }
}

// The host tokenizer's own refusals: a source whose block comment never
// ends would lose the rest of its text, so it is refused as the parser
// refuses it, with nothing written; every refusal tells where it stands.
TEST_F(PwriteTest, RefusalsOfTheHostTokenizerTellWhere) {
  const struct {
    std::string source;
    const char* id;
    std::size_t at;
  } rows[] = {
      {"x = 1;\n%{\ny = 2;\n", "m_unterminated_block_comment", 17},
      {"x = 1;\n%{\n%{\n%}\n", "m_unterminated_block_comment", 16},
      {"x = 1 != 2;\n", "screen", 6},
      {std::string("y = 2;\nx = 'a\0b';\n", 19), "NullChar", 11},
  };
  for (const auto& row : rows) {
    const std::string src = file("s.m", row.source);
    std::string name = src, target = path("s.p");
    EXPECT_EQ(raised_id([&] { mps_pwrite(name.data(), target.data(), true); }), row.id) << row.source;
    EXPECT_EQ(listing(), std::vector<std::string>{"s.m"}) << row.source;
    std::size_t at = 0;
    MtokPfileScanner scanner;
    EXPECT_EQ(raised_id([&] {
                pwrite_text(reinterpret_cast<const unsigned char*>(row.source.c_str()), row.source.size(),
                            "s.m", target.c_str(), true, scanner, &at);
              }),
              row.id);
    EXPECT_EQ(at, row.at) << row.source;
  }
  // The comment's error is located as the parser locates it: at the end.
  const std::string src = file("c.m", "x = 1;\n%{\ny = 2;");
  std::string name = src, target = path("c.p");
  try {
    mps_pwrite(name.data(), target.data(), true);
    FAIL() << "no error";
  } catch (const fl::except::Exception<ORVANT::legacy_two_part::m_unterminated_block_comment>& e) {
    EXPECT_NE(std::string(e.what()).find("Line: 3 Column: 7"), std::string::npos) << e.what();
  }
  // A closed block comment is kept.
  write(file("k.m", "%{\nnote\n%}\nx\n"), path("k.p"));
  EXPECT_FALSE(read_file(path("k.p")).empty());
}

TEST_F(PwriteTest, FailedWriteKeepsTheOldTarget) {
  const std::string target = file("t.p", "old contents");
  EXPECT_EQ(raised_id([&] { write(file("s.m", "#"), target); }), "screen");
  EXPECT_EQ(contents(target), "old contents");

  // A write that the file system refuses part way (file size limit).
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "name" + std::to_string(i) + " = " + std::to_string(i * 7919) + ";\n";
  const std::string src = file("big.m", big);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string id = raised_id([&] { write(src, target); });
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(id, "unableToOpenPfile");
  EXPECT_EQ(contents(target), "old contents");
  EXPECT_EQ(listing(), (std::vector<std::string>{"big.m", "s.m", "t.p"}));

  // A target that cannot be replaced (a folder) leaves no temporary file.
  fs::create_directory(dir_ / "d.p");
  EXPECT_EQ(raised_id([&] { write(src, path("d.p")); }), "unableToOpenPfile");
  EXPECT_EQ(listing(), (std::vector<std::string>{"big.m", "d.p", "s.m", "t.p"}));

  // A target whose name is near the longest a folder takes is written too:
  // the temporary file beside it has a short name of its own.
  const std::string long_target = path(std::string(250, 'n') + ".p");
  write(file("s.m", "y\n"), long_target);
  EXPECT_EQ(read_file(long_target).size(), 2u);
  fs::remove(long_target);

  // A successful write replaces the old file.
  write(file("s.m", "y\n"), target);
  EXPECT_EQ(read_file(target).size(), 2u);
}

// Every allocation of a write can fail: the write raises nomem (allocateMfile
// for the source text), leaks nothing and leaves no file behind.
TEST_F(PwriteTest, AllocationFailureAtEachPoint) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "v" + std::to_string(i) + " = 'txt" + std::to_string(i) + "' + 5;\n";
  const std::string src = file("s.m", text);
  _memory_context* ctx = utGetMemoryContext();
  bool succeeded = false;
  long n = 1;
  for (; n < 500 && !succeeded; ++n) {
    const long live = ut_mem_live_blocks(ctx);
    ut_mem_fail_nth(ctx, n);
    const std::string id = raised_id([&] { write(src, path("s.p")); });
    ut_mem_fail_nth(ctx, 0);
    succeeded = id.empty();
    EXPECT_EQ(ut_mem_live_blocks(ctx), live) << n;
    if (!succeeded) {
      EXPECT_TRUE(id == "nomem" || (n == 1 && id == "allocateMfile")) << n << ": " << id;
      EXPECT_EQ(listing(), std::vector<std::string>{"s.m"}) << n;
    }
  }
  EXPECT_TRUE(succeeded);
  EXPECT_GT(n, 10);
  EXPECT_EQ(read_file(path("s.p")).size(), 60u * 7);
}

}  // namespace
