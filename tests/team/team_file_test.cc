#include "team/team_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/record_error.h"

namespace bc::team {
namespace {

TEST(TeamAmount, ShortestRoundTripLayout) {
  struct Case {
    double v;
    const char* want;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {12.5, "12.5"},
      {150.0, "150.0"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {123456789.125, "123456789.125"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e16"},
      {1.2345678901234568e20, "1.2345678901234568e20"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_amount(c.v), c.want) << c.want;
    if (c.v != 0) {
      EXPECT_EQ(nlohmann::json::parse(format_amount(c.v)).get<double>(), c.v) << c.want;
    }
  }
}

TeamTimesheet sample() {
  TeamTimesheet t;
  t.member = "J\xC3\xB6rg";
  t.from = "2024-03-01T00:00:00.000Z";
  t.to = "2024-03-31T23:59:59.999Z";
  t.entries.push_back({"Website", "Acme", "Hero \"copy\"\n", "2024-03-04T08:00:00.000Z",
                       "2024-03-04T09:30:00.000Z", 5400, 120.0});
  t.entries.push_back({std::nullopt, std::nullopt, "Caf\xC3\xA9", "2024-03-05T08:00:00.000Z",
                       "2024-03-05T08:00:59.999Z", 59, 0.0});
  return t;
}

TEST(TeamWrite, ExactLayout) {
  EXPECT_EQ(write_team_timesheet(sample()),
            "{\n"
            "  \"version\": 1,\n"
            "  \"member\": \"J\xC3\xB6rg\",\n"
            "  \"from\": \"2024-03-01T00:00:00.000Z\",\n"
            "  \"to\": \"2024-03-31T23:59:59.999Z\",\n"
            "  \"entries\": [\n"
            "    {\n"
            "      \"project\": \"Website\",\n"
            "      \"client\": \"Acme\",\n"
            "      \"description\": \"Hero \\\"copy\\\"\\n\",\n"
            "      \"start\": \"2024-03-04T08:00:00.000Z\",\n"
            "      \"end\": \"2024-03-04T09:30:00.000Z\",\n"
            "      \"seconds\": 5400,\n"
            "      \"amount\": 120.0\n"
            "    },\n"
            "    {\n"
            "      \"project\": null,\n"
            "      \"client\": null,\n"
            "      \"description\": \"Caf\xC3\xA9\",\n"
            "      \"start\": \"2024-03-05T08:00:00.000Z\",\n"
            "      \"end\": \"2024-03-05T08:00:59.999Z\",\n"
            "      \"seconds\": 59,\n"
            "      \"amount\": 0.0\n"
            "    }\n"
            "  ]\n"
            "}");
  TeamTimesheet empty = sample();
  empty.entries.clear();
  EXPECT_EQ(write_team_timesheet(empty),
            "{\n  \"version\": 1,\n  \"member\": \"J\xC3\xB6rg\",\n  \"from\": "
            "\"2024-03-01T00:00:00.000Z\",\n  \"to\": \"2024-03-31T23:59:59.999Z\",\n  \"entries\": "
            "[]\n}");
  EXPECT_EQ(write_entries_compact(sample().entries),
            "[{\"project\":\"Website\",\"client\":\"Acme\",\"description\":\"Hero "
            "\\\"copy\\\"\\n\",\"start\":\"2024-03-04T08:00:00.000Z\",\"end\":\"2024-03-04T09:30:00."
            "000Z\",\"seconds\":5400,\"amount\":120.0},{\"project\":null,\"client\":null,"
            "\"description\":\"Caf\xC3\xA9\",\"start\":\"2024-03-05T08:00:00.000Z\",\"end\":\"2024-"
            "03-05T08:00:59.999Z\",\"seconds\":59,\"amount\":0.0}]");
  EXPECT_EQ(write_entries_compact({}), "[]");
}

TEST(TeamRead, WrittenFileReadsBack) {
  TeamTimesheet t = read_team_timesheet(write_team_timesheet(sample()));
  EXPECT_EQ(t.version, 1u);
  EXPECT_EQ(t.member, "J\xC3\xB6rg");
  EXPECT_EQ(t.entries, sample().entries);
}

std::string doc(const std::string& entry, const std::string& version = "1") {
  return "{\"version\":" + version +
         ",\"member\":\"Ann\",\"from\":\"a\",\"to\":\"b\",\"entries\":[" + entry + "]}";
}
const std::string kEntry =
    "{\"project\":\"P\",\"client\":null,\"description\":\"d\",\"start\":\"s\",\"end\":\"e\","
    "\"seconds\":3600,\"amount\":12}";

TEST(TeamRead, Rules) {
  struct Case {
    const char* name;
    std::string text;
    bool reads;
  } cases[] = {
      {"plain", doc(kEntry), true},
      {"no entries", doc(""), true},
      {"keys in any order, extra keys at both levels",
       "{\"entries\":[{\"amount\":1,\"seconds\":1,\"end\":\"e\",\"start\":\"s\",\"description\":"
       "\"d\",\"billable\":true,\"x\":{\"y\":[1,2]}}],\"to\":\"b\",\"from\":\"a\",\"member\":\"m\","
       "\"extra\":null,\"extra\":1,\"version\":1}",
       true},
      {"array forms", "[1,\"m\",\"a\",\"b\",[[null,null,\"d\",\"s\",\"e\",1,1.5]]]", true},
      {"array entry without client", "[1,\"m\",\"a\",\"b\",[[null,\"d\",\"s\",\"e\",1,1.5]]]", false},
      {"trailing white space", doc(kEntry) + " \r\n\t", true},
      {"trailing text", doc(kEntry) + "x", false},
      {"byte-order mark", "\xEF\xBB\xBF" + doc(kEntry), false},
      {"repeated known key", "{\"version\":1,\"version\":1,\"member\":\"m\",\"from\":\"a\",\"to\":"
                             "\"b\",\"entries\":[]}",
       false},
      {"missing key", "{\"version\":1,\"member\":\"m\",\"from\":\"a\",\"entries\":[]}", false},
      {"version as text", doc(kEntry, "\"1\""), false},
      {"version 1.0", doc(kEntry, "1.0"), false},
      {"version -1", doc(kEntry, "-1"), false},
      {"version 2^32", doc(kEntry, "4294967296"), false},
      {"version 2 reads", doc(kEntry, "2"), true},
      {"seconds 3600.0", doc("{\"description\":\"d\",\"start\":\"s\",\"end\":\"e\",\"seconds\":3600.0,"
                             "\"amount\":1}"),
       false},
      {"seconds 3.6e3", doc("{\"description\":\"d\",\"start\":\"s\",\"end\":\"e\",\"seconds\":3.6e3,"
                            "\"amount\":1}"),
       false},
      {"seconds past i64", doc("{\"description\":\"d\",\"start\":\"s\",\"end\":\"e\",\"seconds\":"
                               "9223372036854775808,\"amount\":1}"),
       false},
      {"amount 1e400", doc("{\"description\":\"d\",\"start\":\"s\",\"end\":\"e\",\"seconds\":1,"
                           "\"amount\":1e400}"),
       false},
      {"entry without end", doc("{\"description\":\"d\",\"start\":\"s\",\"seconds\":1,\"amount\":1}"),
       false},
      {"project as number", doc("{\"project\":1,\"description\":\"d\",\"start\":\"s\",\"end\":\"e\","
                                "\"seconds\":1,\"amount\":1}"),
       false},
      {"entries null", "{\"version\":1,\"member\":\"m\",\"from\":\"a\",\"to\":\"b\",\"entries\":null}",
       false},
      {"deep nesting", doc(kEntry).substr(0, doc(kEntry).size() - 1) + ",\"x\":" +
                           std::string(130, '[') + std::string(130, ']') + "}",
       false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    bool reads = true;
    try {
      read_team_timesheet(c.text);
    } catch (const RecordError&) {
      reads = false;
    }
    EXPECT_EQ(reads, c.reads) << c.name;
  }
}

TEST(TeamRead, AbsentProjectAndClientAreNull) {
  TeamTimesheet t = read_team_timesheet(
      doc("{\"project\":null,\"description\":\"d\",\"start\":\"s\",\"end\":\"e\",\"seconds\":-30,"
          "\"amount\":12}"));
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.entries[0].project, std::nullopt);
  EXPECT_EQ(t.entries[0].client, std::nullopt);
  EXPECT_EQ(t.entries[0].seconds, -30);
  EXPECT_EQ(t.entries[0].amount, 12.0);
}

TEST(TeamSanitize, ClampsOnlyTheTwoNumbers) {
  std::vector<TeamEntry> e = {
      {" p ", std::nullopt, " d ", "x", "y", -30, -12.5},
      {std::nullopt, std::nullopt, "", "", "", 0, -0.0},
      {std::nullopt, std::nullopt, "", "", "", 10, INFINITY},
      {std::nullopt, std::nullopt, "", "", "", 10, NAN},
      {std::nullopt, std::nullopt, "", "", "", 10, -INFINITY},
      {std::nullopt, std::nullopt, "", "", "", 7, 3.25},
  };
  sanitize_team_entries(e);
  EXPECT_EQ(e[0].seconds, 0);
  EXPECT_EQ(e[0].amount, 0.0);
  EXPECT_EQ(e[0].project, " p ");
  EXPECT_EQ(e[0].description, " d ");
  EXPECT_TRUE(std::signbit(e[1].amount));
  EXPECT_EQ(e[2].amount, 0.0);
  EXPECT_EQ(e[3].amount, 0.0);
  EXPECT_EQ(e[4].amount, 0.0);
  EXPECT_EQ(e[5].seconds, 7);
  EXPECT_EQ(e[5].amount, 3.25);
}

TEST(TeamEntryOf, SecondsAndAmount) {
  TeamEntry a = team_entry_of({"P", "C", "d", "2024-03-04T09:00:00.000Z", "2024-03-04T09:00:59.999Z", 80.0});
  EXPECT_EQ(a.seconds, 59);
  EXPECT_EQ(a.amount, 80.0 * (59 / 3600.0));
  TeamEntry b = team_entry_of({"P", "C", "d", "2024-03-04T09:00:00.000Z", "2024-03-04T10:30:00+00:00", 80.0});
  EXPECT_EQ(b.seconds, 5400);
  EXPECT_EQ(b.amount, 120.0);
  TeamEntry c = team_entry_of({"P", "C", "d", "2024-03-04T10:00:00.000Z", "2024-03-04T09:00:00.000Z", 80.0});
  EXPECT_EQ(c.seconds, 0);
  EXPECT_EQ(c.amount, 0.0);
  TeamEntry d = team_entry_of({std::nullopt, std::nullopt, "d", "2024-03-04T09:00:00Z", "2024-03-04T10:00:00Z", std::nullopt});
  EXPECT_EQ(d.amount, 0.0);
  EXPECT_EQ(d.start, "2024-03-04T09:00:00Z");  // as stored
  EXPECT_THROW(team_entry_of({std::nullopt, std::nullopt, "d", "yesterday", "2024-03-04T10:00:00Z", std::nullopt}),
               Error);
}

TEST(TeamEntryOf, AmountsStayFiniteSoTheFileReadsBack) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const struct {
    double rate;
    const char* end;
    double want;
  } cases[] = {
      {1e308, "2024-03-05T09:00:00Z", kMax},    // 24 h at 1e308 overflows
      {-1e308, "2024-03-05T09:00:00Z", -kMax},  // the import makes this 0
      {INFINITY, "2024-03-05T09:00:00Z", kMax},
      {INFINITY, "2024-03-04T09:00:00Z", 0.0},  // no time at an infinite rate
  };
  for (const auto& c : cases) {
    TeamEntry e = team_entry_of({"P", "C", "d", "2024-03-04T09:00:00Z", c.end, c.rate});
    EXPECT_EQ(e.amount, c.want) << c.rate << " " << c.end;
    TeamTimesheet sheet;
    sheet.member = "m";
    sheet.entries = {e};
    EXPECT_EQ(read_team_timesheet(write_team_timesheet(sheet)).entries.at(0).amount, c.want);
  }
}

}  // namespace
}  // namespace bc::team
