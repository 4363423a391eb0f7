// Files too large to read are refused by size, before any byte is read.
#include "import/import_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/test_app.h"

namespace bc::import {
namespace {

using test::TestApp;

// A sparse file: no disk space, no time to write.
std::string sized(TestApp& t, const std::string& name, uintmax_t size) {
  auto p = t.dir.path() / name;
  std::ofstream(p, std::ios::binary) << "Date,Hours\n";
  std::filesystem::resize_file(p, size);
  return p.string();
}

TEST(ImportFile, EveryReaderRefusesAFileOverTheLimit) {
  TestApp t;
  std::string big = sized(t, "big", kMaxImportFileBytes + 1);
  // Larger than the memory of most machines: refused as quickly.
  std::string huge = sized(t, "huge", uintmax_t{1} << 37);
  const char* range = R"("from":"2024-01-01T00:00:00.000Z","to":"2024-12-31T00:00:00.000Z")";
  for (const std::string& path : {big, huge}) {
    Json p{{"path", path}};
    for (const char* cmd : {"import_csv", "import_ics"}) {
      Answer a = t.call(cmd, p.dump());
      EXPECT_FALSE(a.ok) << cmd;
      EXPECT_EQ(a.body, kImportFileTooLarge) << cmd;
    }
    std::string args = p.dump();
    args.insert(args.size() - 1, std::string(",") + range);
    Answer a = t.call("read_calendar_events", args);
    EXPECT_EQ(a.body, kImportFileTooLarge);
  }
  EXPECT_EQ(t.query_int("SELECT count(*) FROM time_entries"), 0);
}

TEST(ImportFile, AFileAtTheLimitIsRead) {
  TestApp t;
  std::string path = sized(t, "limit", kMaxImportFileBytes);
  EXPECT_EQ(read_import_file(path).size(), kMaxImportFileBytes);
}

}  // namespace
}  // namespace bc::import
