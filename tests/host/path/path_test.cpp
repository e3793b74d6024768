// The path stand-in: splitting a path name, finding directories and their
// kinds, by form and as a test sets them.
#include <gtest/gtest.h>
#include <path/mp_path.h>

#include <memory>
#include <string>

namespace {

// One row: a path name, and the directory part and last part that it must split into.
struct split_case {
  const char* path;
  const char* directory;
  const char* last;
};

TEST(SeparatePathName, SplitsAtTheLastSlash) {
  const split_case cases[] = {
      {"/a/b/f.m", "/a/b", "f.m"},
      {"f.m", "", "f.m"},
      {"/f.m", "/", "f.m"},
      {"a/", "a", ""},
      {"", "", ""},
      {"x/+pkg/@cls/private", "x/+pkg/@cls", "private"},
  };
  for (const split_case& c : cases) {
    // The buffer holds the whole path and a terminator. The # filler makes an untouched buffer
    // differ from an expected empty directory.
    std::string directory(std::string(c.path).size() + 1, '#');
    const char* last = mpSeparatePathName(c.path, directory.data(), directory.size());
    EXPECT_STREQ(directory.c_str(), c.directory) << c.path;
    EXPECT_STREQ(last, c.last) << c.path;
  }
}

TEST(SeparatePathName, NeverWritesPastTheRoomGiven) {
  // The call is told of three bytes only: two characters and the terminator. The fourth byte is a
  // sentinel that must survive.
  char small[4] = {'#', '#', '#', '#'};
  EXPECT_STREQ(mpSeparatePathName("/abcdef/g", small, 3), "g");
  EXPECT_STREQ(small, "/a");
  EXPECT_EQ(small[3], '#');
  // The buffer still holds "/a" here, so the empty result shows that a null path clears it.
  EXPECT_EQ(mpSeparatePathName(nullptr, small, sizeof small), nullptr);
  EXPECT_STREQ(small, "");
}

// Owns the directory object only until its kind has been read.
int kind_of(const mpPath* path, const char* directory) {
  std::unique_ptr<mpDir> dir(mpFindDirFullName(path, directory));
  return mpGetDirType(dir.get());
}

TEST(PathDirectories, KindsByFormUnlessTheTestSetsThem) {
  // The table of set directories outlives a call, so it is emptied before the kinds by form are
  // checked.
  mfehost::path::set_directories({});
  const mpPath* path = mpLookupPath(mpGetCurrentPathname());
  EXPECT_EQ(kind_of(path, "/w/tools"), mp_dir_ordinary);
  EXPECT_EQ(kind_of(path, "/w/tools/private"), mp_dir_private);
  EXPECT_EQ(kind_of(path, "/w/+pkg"), mp_dir_package);
  EXPECT_EQ(kind_of(path, "/w/@cls"), mp_dir_class);
  EXPECT_EQ(kind_of(path, "/w/+"), mp_dir_ordinary);
  EXPECT_EQ(kind_of(path, ""), mp_dir_unknown);
  EXPECT_EQ(kind_of(nullptr, "/w"), mp_dir_unknown);

  // Set kinds win over the form: by name alone both would be ordinary.
  mfehost::path::set_directories({{"/w/tools", mp_dir_root}, {"/w/special", mp_dir_package}});
  EXPECT_EQ(kind_of(path, "/w/tools"), mp_dir_root);
  EXPECT_EQ(kind_of(path, "/w/special"), mp_dir_package);
  // A copy keeps the directories of the moment it was made.
  std::unique_ptr<mpPath> copy(path->copy());
  mfehost::path::set_directories({});
  EXPECT_EQ(kind_of(copy.get(), "/w/special"), mp_dir_package);
  // The original path follows the current table, now empty, so the form decides again.
  EXPECT_EQ(kind_of(path, "/w/special"), mp_dir_ordinary);
}

}  // namespace
