// Strict text reading: record rules, positions, syntax, depth, UTF-8, and the
// field kinds that other documents declare.
#include "models/strict_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "models/record_json.h"
#include "models/record_schemas.h"
#include "support/error_of.h"

namespace bc {
namespace {

using test::error_of;

const char* kEntry = R"({"id":"e","description":"d","start":"s","created_at":"c")";

TEST(StrictRecords, TimeEntryDefaults) {
  TimeEntry e = strict::read_document(std::string(kEntry) + "}", time_entry_schema());
  EXPECT_TRUE(e.billable);
  EXPECT_EQ(e.tags, "");
  EXPECT_FALSE(e.project_id);
  EXPECT_FALSE(e.end);
  EXPECT_EQ(e.created_at, "c");

  TimeEntry arr = strict::read_document(R"(["e",null,"d","s",null,false,"x","c"])", time_entry_schema());
  EXPECT_FALSE(arr.billable);
  EXPECT_EQ(arr.tags, "x");
}

TEST(StrictRecords, ExtraKeysAreDropped) {
  std::string text = R"({"updated_at":"u","id":"p","name":"n","client":null,"color":"c",)"
                     R"("x":{"a":[1,{"b":[null,true,"s",-2.5e3]}],"c":{}},"x":[],"x":"again",)"
                     R"("archived":false,"created_at":"t","ID":5})";
  Project p = strict::read_document(text, project_schema());
  EXPECT_EQ(p.id, "p");
  EXPECT_FALSE(p.client || p.hourly_rate || p.budget_hours || p.budget_period);
}

TEST(StrictRecords, ProjectArrayForm) {
  Project p = strict::read_document(R"(["p","n",null,"c",75,null,null,true,"t"])", project_schema());
  EXPECT_EQ(p.hourly_rate, 75.0);
  EXPECT_TRUE(p.archived);
}

TEST(StrictRecords, ListDocuments) {
  auto lines = read_invoice_lines(R"( [ {"project":"A","hours":1,"rate":2.5,"amount":2.5},
      ["B", 0.5, 1e2, 50] ] )");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].project, "B");
  EXPECT_EQ(lines[1].rate, 100.0);
  EXPECT_TRUE(read_expenses("[]").empty());
  auto ex = read_expenses(R"([["Taxi",12.5]])");
  ASSERT_EQ(ex.size(), 1u);
  EXPECT_EQ(ex[0].amount, 12.5);
}

struct BadText {
  const char* name;
  std::function<void(std::string_view)> read;
  std::string text;
  std::string message;
};

const std::function<void(std::string_view)> kProject = [](std::string_view t) {
  strict::read_document(t, project_schema());
};
const std::function<void(std::string_view)> kEntryRead = [](std::string_view t) {
  strict::read_document(t, time_entry_schema());
};
const std::function<void(std::string_view)> kRule = [](std::string_view t) {
  strict::read_document(t, assignment_rule_schema());
};
const std::function<void(std::string_view)> kSegment = [](std::string_view t) {
  strict::read_document(t, activity_segment_schema());
};
const std::function<void(std::string_view)> kExpenses = [](std::string_view t) { read_expenses(t); };

std::string nested(size_t depth) {
  // An expense whose extra key holds arrays nested so that the innermost
  // array is `depth` levels deep, counting the list and the expense.
  return R"([{"description":"d","amount":1,"x":)" + std::string(depth - 2, '[') +
         std::string(depth - 2, ']') + "}]";
}

// The same with objects, left unclosed: the failure comes first.
std::string objects(size_t depth) {
  std::string s = R"([{"description":"d","amount":1,"x":)";
  for (size_t i = 2; i < depth; ++i) s += R"({"a":)";
  return s;
}

void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }

class BadTexts : public ::testing::TestWithParam<BadText> {};

TEST_P(BadTexts, FailWithMessageAndPosition) {
  const BadText& c = GetParam();
  EXPECT_EQ(error_of<RecordError>([&] { c.read(c.text); }), c.message) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTexts,
    ::testing::Values(
        BadText{"billable_null", kEntryRead, std::string(kEntry) + R"(,"billable":null})",
                "invalid type: null, expected a boolean at line 1 column 72"},
        BadText{"tags_null", kEntryRead, std::string(kEntry) + R"(,"tags":null})",
                "invalid type: null, expected a string at line 1 column 68"},
        BadText{"project_no_archived", kProject,
                R"({"id":"p","name":"n","color":"c","created_at":"t"})",
                "missing field `archived` at line 1 column 50"},
        BadText{"project_archived_zero", kProject,
                R"({"id":"p","name":"n","color":"c","archived":0,"created_at":"t"})",
                "invalid type: integer 0, expected a boolean at line 1 column 45"},
        BadText{"rate_as_text", kProject,
                R"({"id":"p","name":"n","color":"c","hourly_rate":"75"})",
                "invalid type: string \"75\", expected f64 at line 1 column 51"},
        BadText{"duplicate_id", kProject, R"({"id":"a","id":"b"})",
                "duplicate field `id` at line 1 column 14"},
        BadText{"rule_missing_created_at", kRule,
                R"({"id":"r","match_type":"app","pattern":"p","project_id":"q"})",
                "missing field `created_at` at line 1 column 60"},
        BadText{"project_array_8", kProject, R"(["p","n",null,"c",null,null,null,true])",
                "invalid length 8, expected struct Project with 9 elements at line 1 column 38"},
        BadText{"project_array_10", kProject, R"(["p","n",null,"c",null,null,null,true,"t", 7])",
                "trailing characters at line 1 column 44"},
        BadText{"project_array_7_uses_defaults", kProject, R"(["p","n",null,"c",null])",
                "invalid length 7, expected struct Project with 9 elements at line 1 column 23"},
        BadText{"entry_array_5", kEntryRead, R"(["e",null,"d","s",null])",
                "invalid length 7, expected struct TimeEntry with 8 elements at line 1 column 23"},
        BadText{"segment_detail_array", kSegment, R"({"id":"s","app":"a","detail":[1]})",
                "invalid type: a sequence, expected a string at line 1 column 29"},
        BadText{"segment_as_number", kSegment, " 12 ",
                "invalid type: integer 12, expected struct ActivitySegment at line 1 column 3"},
        BadText{"segment_as_null", kSegment, "null",
                "invalid type: null, expected struct ActivitySegment at line 1 column 4"},
        BadText{"expenses_as_map", kExpenses, "{}",
                "invalid type: a map, expected a sequence at line 1 column 0"},
        BadText{"expense_as_string", kExpenses, R"(["x"])",
                "invalid type: string \"x\", expected struct Expense at line 1 column 4"},
        BadText{"expense_as_float", kExpenses, R"([1.5])",
                "invalid type: floating point 1.5, expected struct Expense at line 1 column 4"},
        BadText{"second_line", kExpenses, "[\n  {\"description\": 5}\n]",
                "invalid type: integer 5, expected a string at line 2 column 19"},
        BadText{"missing_after_newline", kExpenses, "[{\"description\": \"d\"\n}]",
                "missing field `amount` at line 2 column 1"},
        BadText{"trailing_characters", kExpenses, "[] x",
                "trailing characters at line 1 column 4"},
        BadText{"trailing_second_document", kExpenses, "[]\n[]",
                "trailing characters at line 2 column 1"},
        BadText{"trailing_comma", kExpenses, "[[\"a\",1],]", "trailing comma at line 1 column 10"},
        BadText{"missing_comma", kExpenses, R"([{"description":"d" "amount":1}])",
                "expected `,` or `}` at line 1 column 21"},
        BadText{"empty", kExpenses, "", "EOF while parsing a value at line 1 column 0"},
        BadText{"unterminated", kExpenses, "[[\"a\",1]", "EOF while parsing a list at line 1 column 8"},
        BadText{"huge_number", kExpenses, R"([["a",1e400]])",
                "number out of range at line 1 column 7"},
        BadText{"depth_128", kExpenses, nested(128),
                "recursion limit exceeded at line 1 column 161"},
        BadText{"depth_in_objects", kExpenses, objects(128),
                "recursion limit exceeded at line 1 column 661"},
        BadText{"invalid_utf8", kExpenses, "[[\"a\xff\",1]]",
                "invalid unicode code point at line 1 column 5"},
        BadText{"overlong_utf8", kExpenses, "[[\"\xc0\x80\",1]]",
                "invalid unicode code point at line 1 column 4"},
        BadText{"encoded_surrogate", kExpenses, "[[\"\xed\xa0\x80\",1]]",
                "invalid unicode code point at line 1 column 4"},
        BadText{"lone_high_surrogate", kExpenses, R"([["\ud800",1]])",
                "lone leading surrogate in hex escape at line 1 column 4"},
        BadText{"lone_low_surrogate", kExpenses, R"([["\udc00",1]])",
                "lone leading surrogate in hex escape at line 1 column 10"},
        BadText{"invalid_utf8_in_dropped_value", kExpenses,
                "[{\"description\":\"d\",\"amount\":1,\"x\":\"\xfe\"}]",
                "invalid unicode code point at line 1 column 37"},
        BadText{"raw_control_character", kExpenses, "[[\"a\tb\",1]]",
                "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 5"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(StrictReader, DepthJustBelowTheLimitReads) {
  EXPECT_EQ(read_expenses(nested(127)).size(), 1u);
  EXPECT_EQ(read_expenses("[]\n \t\r\n").size(), 0u);
}

TEST(StrictReader, EscapesAndNumbers) {
  auto ex = read_expenses(R"([["a\"\\\/\n\u00e9\ud83d\ude00\u0000",-0],["",123456789012345678901234567890]])");
  ASSERT_EQ(ex.size(), 2u);
  EXPECT_EQ(ex[0].description, std::string("a\"\\/\n\xc3\xa9\xf0\x9f\x98\x80\0", 12));
  EXPECT_EQ(ex[0].amount, 0.0);
  EXPECT_TRUE(std::signbit(ex[0].amount));
  EXPECT_EQ(ex[1].amount, 1.2345678901234568e29);
  EXPECT_EQ(read_expenses(R"([["a",1e-400]])")[0].amount, 0.0);
  // Exponents at the ends of 64 bits: far below the smallest double is 0,
  // far above the largest is refused; neither may overflow on the way.
  for (const char* tiny : {"0.01e-9223372036854775807", "1e-9223372036854775808",
                           "-5e-99999999999999999999999", "0.0001e-9223372036854775807"})
    EXPECT_EQ(read_expenses(std::string(R"([["a",)") + tiny + "]]")[0].amount, 0.0) << tiny;
  for (const char* huge : {"1e9223372036854775807", "0.01e99999999999999999999"})
    EXPECT_THROW(read_expenses(std::string(R"([["a",)") + huge + "]]"), RecordError) << huge;
  EXPECT_EQ(read_expenses(R"([["a",0.1]])")[0].amount, 0.1);
}

// A document declared the way the file readers declare theirs.
struct Doc {
  uint32_t version = 0;
  int64_t seconds = 0;
  strict::ThreeState<double> hours;
  strict::ThreeState<std::string> period;
  std::optional<bool> flag;
  std::vector<std::pair<std::string, std::string>> meta;
  std::vector<AssignmentRule> rules;
};

const strict::Schema<Doc>& doc_schema() {
  static const strict::Schema<Doc> s("Doc", {
      strict::version("version", &Doc::version),
      strict::whole_number("seconds", &Doc::seconds),
      strict::three_state_number("hours", &Doc::hours),
      strict::three_state_text("period", &Doc::period),
      strict::boolean_or_null("flag", &Doc::flag),
      strict::text_pairs("meta", &Doc::meta),
      strict::list("rules", &Doc::rules, assignment_rule_schema()),
  });
  return s;
}

Doc read_doc(const std::string& members) {
  return strict::read_document(R"({"version":1,"seconds":-30,"meta":[],"rules":[])" + members + "}",
                               doc_schema());
}

TEST(StrictDocument, ThreeStateKeepsAbsentAndNullApart) {
  Doc absent = read_doc("");
  EXPECT_FALSE(absent.hours.has_value());
  EXPECT_FALSE(absent.period.has_value());
  EXPECT_FALSE(absent.flag);
  EXPECT_EQ(absent.seconds, -30);

  Doc null_hours = read_doc(R"(,"hours":null)");
  ASSERT_TRUE(null_hours.hours.has_value());
  EXPECT_FALSE(null_hours.hours->has_value());
  EXPECT_FALSE(null_hours.period.has_value());

  Doc both = read_doc(R"(,"hours":75,"period":"month","flag":false)");
  EXPECT_EQ(both.hours, std::optional<double>(75.0));
  EXPECT_EQ(both.period, std::optional<std::string>("month"));
  EXPECT_EQ(both.flag, false);
}

TEST(StrictDocument, NestedListsAndPairs) {
  Doc d = strict::read_document(
      R"([4294967295, 9223372036854775807, null, null, null, [["a","b"],["auto_tracking","on"]],
          [["r","app","Code","p","t"], {"id":"r2","match_type":"domain","pattern":"x",
           "project_id":"p","created_at":"t","updated_at":"u"}]])",
      doc_schema());
  EXPECT_EQ(d.version, 4294967295u);
  EXPECT_EQ(d.seconds, 9223372036854775807);
  ASSERT_EQ(d.meta.size(), 2u);
  EXPECT_EQ(d.meta[1], (std::pair<std::string, std::string>("auto_tracking", "on")));
  ASSERT_EQ(d.rules.size(), 2u);
  EXPECT_EQ(d.rules[1].match_type, "domain");
}

TEST(StrictDocument, KindFailures) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"version":1.0})", "invalid type: floating point 1.0, expected u32 at line 1 column 14"},
      {R"({"version":1e0})", "invalid type: floating point 1.0, expected u32 at line 1 column 14"},
      {R"({"version":-1})", "invalid value: integer -1, expected u32 at line 1 column 13"},
      {R"({"version":4294967296})",
       "invalid value: integer 4294967296, expected u32 at line 1 column 21"},
      {R"({"version":"1"})", "invalid type: string \"1\", expected u32 at line 1 column 14"},
      {R"({"seconds":3600.0})", "invalid type: floating point 3600.0, expected i64 at line 1 column 17"},
      {R"({"seconds":3.6e3})", "invalid type: floating point 3600.0, expected i64 at line 1 column 16"},
      {R"({"seconds":9223372036854775808})",
       "invalid value: integer 9223372036854775808, expected i64 at line 1 column 30"},
      {R"({"hours":"75"})", "invalid type: string \"75\", expected f64 at line 1 column 13"},
      {R"({"flag":"true"})", "invalid type: string \"true\", expected a boolean at line 1 column 14"},
      {R"({"rules":null})", "invalid type: null, expected a sequence at line 1 column 13"},
      {R"({"rules":[5]})", "invalid type: integer 5, expected struct AssignmentRule at line 1 column 11"},
      {R"({"meta":[["a"]]})", "invalid length 1, expected a tuple of size 2 at line 1 column 14"},
      {R"({"meta":[["a","b","c"]]})", "trailing characters at line 1 column 19"},
      {R"({"meta":[["a",1]]})", "invalid type: integer 1, expected a string at line 1 column 15"},
      {R"({"meta":[{}]})", "invalid type: a map, expected a tuple of size 2 at line 1 column 9"},
      {R"({"version":1,"seconds":1,"meta":[]})", "missing field `rules` at line 1 column 35"},
      {R"([1,2,null,null,null,[]])",
       "invalid length 6, expected struct Doc with 7 elements at line 1 column 23"},
      {R"({"rules":[{"id":"a","id":"a"}]})", "duplicate field `id` at line 1 column 24"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of<RecordError>([&] { strict::read_document(c.text, doc_schema()); }), c.message) << c.text;
  }
}

TEST(StrictDocument, ParsedValuesUseTheSameKinds) {
  JsonArgs v = JsonArgs::parse(R"({"version":2,"seconds":5,"meta":[["k","v"]],"rules":[],"hours":null})");
  Doc d = strict::read_value(v, doc_schema());
  EXPECT_EQ(d.version, 2u);
  ASSERT_TRUE(d.hours.has_value());
  EXPECT_FALSE(d.hours->has_value());
  EXPECT_EQ(error_of<RecordError>([] {
              strict::read_value(JsonArgs::parse(R"({"version":-1})"), doc_schema());
            }),
            "invalid value: integer -1, expected u32");
  EXPECT_EQ(error_of<RecordError>([] {
              strict::read_value(JsonArgs::parse(R"({"version":1,"seconds":1,"meta":[["a"]]})"),
                                 doc_schema());
            }),
            "invalid length 1, expected a tuple of size 2");
}

}  // namespace
}  // namespace bc
