#include "activity/child_runner.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include <gtest/gtest.h>

#include "activity/browser.h"
#include "support/test_app.h"

namespace bc::activity {
namespace {

using namespace std::chrono_literals;

// A directory of fake programs put first on PATH for the test's duration.
class FakeBin {
 public:
  FakeBin() {
    const char* old = getenv("PATH");
    old_path_ = old ? old : "";
    setenv("PATH", (dir_.path().string() + ":" + old_path_).c_str(), 1);
  }
  ~FakeBin() { setenv("PATH", old_path_.c_str(), 1); }
  void add(const std::string& name, const std::string& body) {
    auto p = dir_.path() / name;
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    chmod(p.c_str(), 0755);
  }

 private:
  test::TempDir dir_;
  std::string old_path_;
};

TEST(SpawnChildRunner, ReturnsTheOutputOfASuccessfulChild) {
  FakeBin bin;
  bin.add("bc-fake", "echo \"$1|$2\"; echo oops >&2");
  SpawnChildRunner r;
  EXPECT_EQ(r.run({"bc-fake", "-e", "a b"}, 2s), "-e|a b\n");
}

TEST(SpawnChildRunner, OtherExitStatusOrMissingProgramGivesNone) {
  FakeBin bin;
  bin.add("bc-fail", "echo https://example.com; exit 1");
  SpawnChildRunner r;
  EXPECT_EQ(r.run({"bc-fail"}, 2s), std::nullopt);
  EXPECT_EQ(r.run({"bc-no-such-program-here"}, 2s), std::nullopt);
  EXPECT_EQ(r.run({}, 2s), std::nullopt);
}

TEST(SpawnChildRunner, OutputLargerThanThePipeIsReadWhileWaiting) {
  FakeBin bin;
  bin.add("bc-big", "head -c 300000 /dev/zero | tr '\\0' x");
  SpawnChildRunner r;
  // Unread, the child would block on the full pipe until it is killed.
  auto out = r.run({"bc-big"}, 2s);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size(), 300000u);
}

TEST(SpawnChildRunner, ChildStillRunningAtTheLimitIsKilled) {
  FakeBin bin;
  bin.add("bc-slow", "echo https://example.com; exec sleep 3");
  SpawnChildRunner r;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(r.run({"bc-slow"}, 300ms), std::nullopt);
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 1s);
}

TEST(BrowserDomain, AsksTheOsascriptFoundOnPath) {
  FakeBin bin;
  bin.add("osascript", "[ \"$1\" = -e ] && echo 'https://WWW.Example.COM/x?y'");
  SpawnChildRunner r;
  EXPECT_EQ(browser_domain("Google Chrome", r), "example.com");
  bin.add("osascript", "printf 'https://ex\\377.com/'");
  EXPECT_EQ(browser_domain("Google Chrome", r), std::nullopt);
}

TEST(BrowserDomain, ABrowserThatDoesNotAnswerInTwoSecondsGivesNone) {
  FakeBin bin;
  bin.add("osascript", "sleep 10; echo https://example.com");
  SpawnChildRunner r;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(browser_domain("Safari", r), std::nullopt);
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(took, 2s);
  EXPECT_LT(took, 3s);
}

}  // namespace
}  // namespace bc::activity
