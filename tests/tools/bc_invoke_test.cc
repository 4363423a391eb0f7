// bc_invoke as outside checks drive it: one line in, one line out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/test_app.h"

namespace bc {
namespace {

// Runs bc_invoke on the given input with its data and cache in dir; gives
// its standard output, and its exit status in status.
std::string run_invoke(const std::filesystem::path& dir, const std::string& input, int& status) {
  std::filesystem::path in = dir / "in.jsonl";
  std::ofstream(in, std::ios::binary) << input;
  std::string cmd = "XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_CACHE_HOME='" +
                    (dir / "cache").string() + "' '" BC_INVOKE_PATH "' < '" + in.string() +
                    "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = pclose(p);
  return out;
}

TEST(BcInvoke, DeeplyNestedArgumentsAnswerWithoutCrashing) {
  test::TempDir dir;
  constexpr int kDepth = 100000;
  std::string nested = std::string(kDepth, '[') + std::string(kDepth, ']');
  std::string input = R"({"cmd":"get_running_entry","args":{"extra":)" + nested + "}}\n" +
                      R"({"cmd":"get_running_entry"})" + "\n";
  int status = -1;
  std::string out = run_invoke(dir.path(), input, status);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(out, "{\"ok\":null}\n{\"ok\":null}\n");
}

}  // namespace
}  // namespace bc
