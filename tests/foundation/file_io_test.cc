#include "util/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

#include "support/file_text.h"
#include "support/test_app.h"
#include "util/error.h"

namespace bc {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::TempDir;

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Files in dir, hidden ones included, by name.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The user names "out" in dir; what it is decides where the data goes.
TEST(WriteFileAtomic, WritesWhereTheNamedPathLeads) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> setup;
    const char* final_file;  // relative to dir: where the data must land
    std::vector<std::string> names_after;
  } cases[] = {
      {"a new file", [](const fs::path&) {}, "out", {"out"}},
      {"an existing file", [](const fs::path& d) { put(d / "out", "old"); }, "out", {"out"}},
      {"a link to a file", [](const fs::path& d) {
         put(d / "real", "old");
         fs::create_symlink("real", d / "out");
       }, "real", {"out", "real"}},
      {"a link to a file in another folder", [](const fs::path& d) {
         fs::create_directory(d / "sub");
         put(d / "sub" / "real", "old");
         fs::create_symlink(d / "sub" / "real", d / "out");
       }, "sub/real", {"out", "sub"}},
      {"a chain of links", [](const fs::path& d) {
         put(d / "real", "old");
         fs::create_symlink("real", d / "mid");
         fs::create_symlink("mid", d / "out");
       }, "real", {"mid", "out", "real"}},
      {"a dangling link", [](const fs::path& d) { fs::create_symlink("later", d / "out"); }, "later",
       {"later", "out"}},
      {"a leftover of an interrupted write",
       [](const fs::path& d) { put(d / ".out.tmp", "partial"); }, "out", {"out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.setup(dir.path());
    write_file_atomic(dir.path() / "out", "new content");
    EXPECT_EQ(slurp(dir.path() / c.final_file), "new content");
    EXPECT_EQ(names_in(dir.path()), c.names_after);
    if (fs::is_symlink(dir.path() / "out")) {
      EXPECT_EQ(slurp(dir.path() / "out"), "new content");
    }
  }
}

TEST(WriteFileAtomic, RefusesATargetThatIsNotARegularFile) {
  TempDir dir;
  const fs::path d = dir.path();
  fs::create_directory(d / "folder");
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", d / "to-null");
  fs::create_symlink("folder", d / "to-folder");
  for (const char* name : {"folder", "fifo", "to-null", "to-folder"}) {
    SCOPED_TRACE(name);
    const fs::path p = d / name;
    EXPECT_EQ(error_of([&] { write_file_atomic(p, "x"); }), "not a regular file: " + p.string());
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(d / "to-null"));
  EXPECT_TRUE(fs::is_empty(d / "folder"));
}

TEST(WriteFileAtomic, KeepsAnExistingFilesModeAndGivesANewOneTheOneAsked) {
  TempDir dir;
  const fs::path old = dir.path() / "old";
  put(old, "x");
  ::chmod(old.c_str(), 0640);
  write_file_atomic(old, "y");
  EXPECT_EQ(mode_of(old), 0640u);

  const mode_t mask = ::umask(022);
  write_file_atomic(dir.path() / "private", "y");
  write_file_atomic(dir.path() / "shared", "y", 0666);
  ::umask(mask);
  EXPECT_EQ(mode_of(dir.path() / "private"), 0600u);
  EXPECT_EQ(mode_of(dir.path() / "shared"), 0644u);
}

TEST(WriteFileAtomicVia, CreatesTheFileWithTheUmaskAppliedTo0666) {
  TempDir dir;
  const fs::path target = dir.path() / "dev.bcsync";
  put(target, "older, user-only");
  ::chmod(target.c_str(), 0600);
  const mode_t mask = ::umask(022);
  write_file_atomic_via(target, dir.path() / "dev.bcsync.tmp", "sealed");
  ::umask(mask);
  EXPECT_EQ(mode_of(target), 0644u);
  EXPECT_EQ(slurp(target), "sealed");
}

TEST(FileErrors, NameThePath) {
  TempDir dir;
  const fs::path missing = dir.path() / "no" / "such";
  EXPECT_EQ(error_of([&] { read_regular_file(missing, 10); }),
            missing.string() + ": No such file or directory (os error 2)");
  EXPECT_EQ(error_of([&] { write_file_atomic(missing, "x"); }),
            missing.string() + ": No such file or directory (os error 2)");
}

TEST(ReadRegularFile, AFileOverTheLimitIsJudgedByItsSizeUnread) {
  TempDir dir;
  const fs::path big = dir.path() / "big";
  { std::ofstream f(big, std::ios::binary); }
  fs::resize_file(big, (size_t{1} << 36) + 1);  // sparse: 64 GiB cost nothing
  LimitedRead r = read_regular_file(big, size_t{1} << 36);
  EXPECT_TRUE(r.over_limit);
  EXPECT_TRUE(r.data.empty());
  EXPECT_EQ(r.size, (size_t{1} << 36) + 1);

  put(big, "12345");
  r = read_regular_file(big, 5);
  EXPECT_FALSE(r.over_limit);
  EXPECT_EQ(r.data, "12345");
}

}  // namespace
}  // namespace bc
