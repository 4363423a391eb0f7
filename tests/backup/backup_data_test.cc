#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backup/backup_data.h"
#include "models/record_error.h"
#include "util/json.h"

namespace bc::backup {
namespace {

const std::string kProject =
    R"({"id":"p1","name":"N","client":null,"color":"#000","hourly_rate":75,)"
    R"("budget_hours":null,"budget_period":null,"archived":false,"created_at":"c"})";

std::string doc(std::string_view version = "1", std::string_view meta = "[]",
                std::string_view extra = "") {
  return std::string(R"({"version":)") + std::string(version) + R"(,"projects":[)" + kProject +
         R"(],"entries":[],"activity":[],"rules":[],"meta":)" + std::string(meta) +
         std::string(extra) + "}";
}

TEST(BackupData, ReaderTable) {
  struct Case {
    const char* name;
    std::string text;
    bool reads;
  };
  // Inside the document's own object: 126 more levels make 127, 127 make 128.
  const std::string deep = std::string(126, '[') + std::string(126, ']');
  const std::string too_deep = std::string(127, '[') + std::string(127, ']');
  const std::vector<Case> cases = {
      {"as written", doc(), true},
      {"keys in another order",
       R"({"meta":[],"rules":[],"activity":[],"entries":[],"projects":[],"version":1})", true},
      {"extra keys dropped, nested and repeated", doc("1", "[]", R"(,"x":{"a":[1,{"b":2}]},"x":3)"),
       true},
      {"array form", R"([1,[],[],[],[],[]])", true},
      {"array form of five", R"([1,[],[],[],[]])", false},
      {"array form of seven", R"([1,[],[],[],[],[],[]])", false},
      {"known key twice", doc("1", "[]", R"(,"rules":[])"), false},
      {"no activity", R"({"version":1,"projects":[],"entries":[],"rules":[],"meta":[]})", false},
      {"activity null", R"({"version":1,"projects":[],"entries":[],"activity":null,"rules":[],"meta":[]})",
       false},
      {"largest version", doc("4294967295"), true},
      {"version past u32", doc("4294967296"), false},
      {"version negative", doc("-1"), false},
      {"version with fraction", doc("1.0"), false},
      {"version with exponent", doc("1e0"), false},
      {"version as text", doc("\"1\""), false},
      {"meta pair", doc("1", R"([["a","b"]])"), true},
      {"meta pair of three", doc("1", R"([["a","b","c"]])"), false},
      {"meta pair of one", doc("1", R"([["a"]])"), false},
      {"meta value not text", doc("1", R"([["a",1]])"), false},
      {"trailing whitespace", doc() + " \n\t\r", true},
      {"trailing characters", doc() + "x", false},
      {"second document", doc() + doc(), false},
      {"byte order mark", "\xEF\xBB\xBF" + doc(), false},
      {"nesting 127 deep in a dropped key", doc("1", "[]", ",\"x\":" + deep), true},
      {"nesting 128 deep", doc("1", "[]", ",\"x\":" + too_deep), false},
      {"not an object", "\"backup\"", false},
      {"empty", "", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    bool read = true;
    try {
      read_backup(k.text);
    } catch (const RecordError&) {
      read = false;
    }
    EXPECT_EQ(read, k.reads) << k.text;
  }
}

TEST(BackupData, RecordsReadByTheirRules) {
  BackupData d = read_backup(
      R"({"version":1,"projects":[{"id":"p","name":"n","color":"c","archived":true,)"
      R"("created_at":"t","updated_at":"dropped","hourly_rate":75}],)"
      R"("entries":[{"id":"e","description":"","start":"s","created_at":"t"}],)"
      R"("activity":[["a","Firefox",null,"s","e","t"]],"rules":[],"meta":[["k","v"]]})");
  ASSERT_EQ(d.projects.size(), 1u);
  EXPECT_EQ(d.projects[0].hourly_rate, 75.0);
  EXPECT_FALSE(d.projects[0].client);
  EXPECT_TRUE(d.projects[0].archived);
  ASSERT_EQ(d.entries.size(), 1u);
  EXPECT_TRUE(d.entries[0].billable);
  EXPECT_EQ(d.entries[0].tags, "");
  EXPECT_FALSE(d.entries[0].end);
  ASSERT_EQ(d.activity.size(), 1u);
  EXPECT_EQ(d.activity[0].app, "Firefox");
  EXPECT_EQ(d.meta, (std::vector<MetaPair>{{"k", "v"}}));

  for (const char* bad : {
           R"({"id":"e","description":"","start":"s","created_at":"t","billable":null})",
           R"({"id":"e","description":"","start":"s","created_at":"t","tags":null})",
           R"({"id":"e","start":"s","created_at":"t"})",
       }) {
    SCOPED_TRACE(bad);
    std::string text = std::string(R"({"version":1,"projects":[],"entries":[)") + bad +
                       R"(],"activity":[],"rules":[],"meta":[]})";
    EXPECT_THROW(read_backup(text), RecordError);
  }
}

TEST(BackupData, WriterKeepsDamagedTextReadable) {
  Project p;
  p.id = "p";
  p.name = "bad \xff byte";
  p.color = "#000";
  p.hourly_rate = std::nan("");
  p.budget_hours = 12.5;
  p.created_at = "t";
  BackupWriter w;
  w.project(std::move(p));
  w.meta({"auto_tracking", "on"});
  std::string text(w.finish());
  EXPECT_EQ(text,
            R"({"version":1,"projects":[{"id":"p","name":"bad )"
            "\xEF\xBF\xBD"
            R"( byte","client":null,"color":"#000","hourly_rate":null,"budget_hours":12.5,)"
            R"("budget_period":null,"archived":false,"created_at":"t"}],"entries":[],)"
            R"("activity":[],"rules":[],"meta":[["auto_tracking","on"]]})");
  BackupData back = read_backup(text);
  EXPECT_EQ(back.projects.at(0).name, "bad \xEF\xBF\xBD byte");
}

TEST(BackupData, WriterEscapesEveryTextThatNeedsIt) {
  const std::vector<std::string> texts = {
      "", "plain", "exactly8", "sixteen bytes!!!", "quote \" inside a long text",
      "back\\slash", "tab\there and a newline\n", std::string("nul \0 byte", 10),
      "\x1f unit separator", "ends with a quote\"", "caf\xc3\xa9 and \xf0\x9f\x98\x80",
      "del \x7f stays", "/slash/"};
  BackupWriter w;
  for (size_t i = 0; i < texts.size(); ++i) {
    Project p;
    p.id = std::to_string(i);
    p.name = texts[i];
    p.color = texts[i];
    p.created_at = "t";
    w.project(p);
  }
  std::string text(w.finish());
  ASSERT_TRUE(nlohmann::json::accept(text)) << text;
  BackupData back = read_backup(text);
  ASSERT_EQ(back.projects.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(back.projects[i].name, texts[i]) << i;
    EXPECT_EQ(back.projects[i].color, texts[i]) << i;
  }
}

TEST(BackupData, NumbersReadBackExactly) {
  BackupWriter w;
  const std::vector<double> values = {75.0, 0.1, 1e21, 1.7976931348623157e308, 5e-324, -2.5, 0.0};
  for (double v : values) {
    Project p;
    p.id = "p";
    p.name = "n";
    p.color = "c";
    p.created_at = "t";
    p.hourly_rate = v;
    w.project(p);
  }
  BackupData back = read_backup(w.finish());
  ASSERT_EQ(back.projects.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(back.projects[i].hourly_rate, values[i]);
}

}  // namespace
}  // namespace bc::backup
