// Record writers and the argument readers (parsed values).
#include "models/record_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "models/record_schemas.h"
#include "support/error_of.h"

namespace bc {
namespace {

using test::error_of;

std::string text_of(const Json& j) { return dump_compact(j); }

TEST(RecordWriter, EmptyOptionalsAreWrittenAsNull) {
  Project p{"p1", "Work", std::nullopt, "#112233", std::nullopt, std::nullopt, std::nullopt, false,
            "2024-01-01T00:00:00.000Z"};
  EXPECT_EQ(text_of(Json(p)),
            R"({"id":"p1","name":"Work","client":null,"color":"#112233","hourly_rate":null,)"
            R"("budget_hours":null,"budget_period":null,"archived":false,)"
            R"("created_at":"2024-01-01T00:00:00.000Z"})");

  TimeEntry running{"e1", std::nullopt, "", "2024-01-01T09:00:00.000Z", std::nullopt, true, "",
                    "2024-01-01T09:00:00.000Z"};
  EXPECT_EQ(text_of(Json(running)),
            R"({"id":"e1","project_id":null,"description":"","start":"2024-01-01T09:00:00.000Z",)"
            R"("end":null,"billable":true,"tags":"","created_at":"2024-01-01T09:00:00.000Z"})");

  ActivitySegment seg{"s1", "Firefox", std::nullopt, "a", "b", "c"};
  EXPECT_EQ(text_of(Json(seg)),
            R"({"id":"s1","app":"Firefox","detail":null,"start":"a","end":"b","created_at":"c"})");
}

TEST(RecordWriter, NumbersAndTexts) {
  Project p{"p", "Caf\xC3\xA9 \"x\" \\ \n\x01", std::string("Acme"), "c", 75.0, 12.5,
            std::string("month"), true, "t"};
  EXPECT_EQ(text_of(Json(p)),
            "{\"id\":\"p\",\"name\":\"Caf\xC3\xA9 \\\"x\\\" \\\\ \\n\\u0001\",\"client\":\"Acme\","
            "\"color\":\"c\",\"hourly_rate\":75.0,\"budget_hours\":12.5,\"budget_period\":\"month\","
            "\"archived\":true,\"created_at\":\"t\"}");

  InvoiceLine nan{"a", 0.1, std::numeric_limits<double>::quiet_NaN(),
                  std::numeric_limits<double>::infinity()};
  EXPECT_EQ(text_of(Json(nan)), R"({"project":"a","hours":0.1,"rate":null,"amount":null})");

  InvoiceSummary s{"i", "INV-1", "Acme", "draft", "EUR", 1234.5, "2024-02-01", std::nullopt, "t"};
  EXPECT_EQ(text_of(Json(s)),
            R"({"id":"i","number":"INV-1","client":"Acme","status":"draft","currency":"EUR",)"
            R"("total":1234.5,"issue_date":"2024-02-01","due_date":null,"created_at":"t"})");
}

TEST(RecordWriter, StatsNestDayTotals) {
  AllTimeStats empty;
  EXPECT_EQ(text_of(Json(empty)),
            R"({"total_seconds":0,"active_days":0,"first_day":null,"best_day":null,)"
            R"("best_week":null,"longest_session_seconds":0,"longest_session_day":null,)"
            R"("longest_streak_days":0,"current_streak_days":0})");
  AllTimeStats full{-1, 2, "2024-01-01", DayTotal{"2024-01-02", 7200},
                    DayTotal{"2024-01-01", 9000}, 3600, "2024-01-02", 2, 1};
  EXPECT_EQ(text_of(Json(full)),
            R"({"total_seconds":-1,"active_days":2,"first_day":"2024-01-01",)"
            R"("best_day":{"day":"2024-01-02","seconds":7200},)"
            R"("best_week":{"day":"2024-01-01","seconds":9000},"longest_session_seconds":3600,)"
            R"("longest_session_day":"2024-01-02","longest_streak_days":2,"current_streak_days":1})");
  EXPECT_EQ(text_of(Json(std::vector<ProjectTotal>{{"p", 5}})), R"([{"project_id":"p","seconds":5}])");
}

TEST(RecordWriter, WrittenRecordsReadBack) {
  Project p{"p", "n", std::string("c"), "#fff", 0.1, 40.0, std::string("total"), true, "t"};
  EXPECT_EQ(strict::read_document(text_of(Json(p)), project_schema()), p);
  TimeEntry e{"e", std::string("p"), "d\n\"", "s", std::string("x"), false, "a,b", "t"};
  EXPECT_EQ(strict::read_document(text_of(Json(e)), time_entry_schema()), e);
  AssignmentRule r{"r", "app", "Code", "p", "t"};
  EXPECT_EQ(strict::read_document(text_of(Json(r)), assignment_rule_schema()), r);
  ActivitySegment a{"a", "app", std::string("example.org"), "s", "e", "t"};
  EXPECT_EQ(strict::read_document(text_of(Json(a)), activity_segment_schema()), a);
  std::vector<Expense> ex{{"Taxi", 12.5}, {"", -0.0}};
  EXPECT_EQ(read_expenses(text_of(Json(ex))), ex);
  EXPECT_TRUE(std::signbit(read_expenses(text_of(Json(ex)))[1].amount));
  std::vector<InvoiceLine> lines{{"Work", 1.0 / 3, 80, 26.666666666666668}};
  EXPECT_EQ(read_invoice_lines(text_of(Json(lines))), lines);
}

TEST(RecordWriter, NonFiniteAmountDoesNotReadBack) {
  std::vector<InvoiceLine> lines{{"Work", 2, 1e308, std::numeric_limits<double>::infinity()}};
  std::string text = text_of(Json(lines));
  EXPECT_EQ(text, R"([{"project":"Work","hours":2.0,"rate":1e+308,"amount":null}])");
  EXPECT_EQ(error_of<RecordError>([&] { read_invoice_lines(text); }),
            "invalid type: null, expected f64 at line 1 column 58");
}

// --- argument records ---

JsonArgs parse(const char* text) { return JsonArgs::parse(text); }

TEST(ArgumentReader, NewEntryForms) {
  NewEntry e = read_new_entry(parse(R"({"description":"","start":"s","end":"e"})"));
  EXPECT_EQ(e.description, "");
  EXPECT_EQ(e.start, "s");
  EXPECT_EQ(e.end, "e");
  EXPECT_FALSE(e.project_id || e.billable || e.tags);

  NewEntry a = read_new_entry(parse(R"([null,"d","s","e"])"));
  EXPECT_FALSE(a.project_id || a.billable || a.tags);
  EXPECT_EQ(a.description, "d");
  NewEntry b = read_new_entry(parse(R"(["p","d","s","e",false])"));
  EXPECT_EQ(b.project_id, "p");
  EXPECT_EQ(b.billable, false);
  EXPECT_FALSE(b.tags);
  NewEntry c = read_new_entry(parse(R"({"billable":true,"tags":"x","end":"e","start":"s",)"
                                    R"("description":"d","extra":[1]})"));
  EXPECT_EQ(c.billable, true);
  EXPECT_EQ(c.tags, "x");
}

struct BadArgCase {
  const char* name;
  std::function<void(const JsonArgs&)> read;
  const char* json;
  const char* message;
};

const std::function<void(const JsonArgs&)> kNewEntry = [](const JsonArgs& v) { read_new_entry(v); };
const std::function<void(const JsonArgs&)> kEntries = [](const JsonArgs& v) { read_new_entries(v); };
const std::function<void(const JsonArgs&)> kProject = [](const JsonArgs& v) { read_project_input(v); };
const std::function<void(const JsonArgs&)> kExpense = [](const JsonArgs& v) { read_expense(v); };

void PrintTo(const BadArgCase& c, std::ostream* os) { *os << c.name; }

class BadArguments : public ::testing::TestWithParam<BadArgCase> {};

TEST_P(BadArguments, FailWithTheReadersMessage) {
  const BadArgCase& c = GetParam();
  JsonArgs v = parse(c.json);
  EXPECT_EQ(error_of<RecordError>([&] { c.read(v); }), c.message) << c.json;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    ::testing::Values(
        BadArgCase{"entry_end_null", kNewEntry, R"({"description":"","start":"s","end":null})",
                   "invalid type: null, expected a string"},
        BadArgCase{"entry_no_end", kNewEntry, R"({"description":"","start":"s"})",
                   "missing field `end`"},
        BadArgCase{"entry_array_3", kNewEntry, R"([null,"d","s"])",
                   "invalid length 3, expected struct NewEntry with 6 elements"},
        BadArgCase{"entry_array_7", kNewEntry, R"([null,"d","s","e",true,"t",1])",
                   "invalid length 7, expected fewer elements in array"},
        BadArgCase{"entry_string", kNewEntry, R"("x")",
                   "invalid type: string \"x\", expected struct NewEntry"},
        BadArgCase{"entry_billable_int", kNewEntry,
                   R"({"description":"","start":"s","end":"e","billable":1})",
                   "invalid type: integer 1, expected a boolean"},
        BadArgCase{"entries_not_list", kEntries, R"({"description":"d"})",
                   "invalid type: a map, expected a sequence"},
        BadArgCase{"entries_bad_element", kEntries, R"([{"description":"","start":"s","end":"e"},5])",
                   "invalid type: integer 5, expected struct NewEntry"},
        BadArgCase{"project_color_sorts_first", kProject, R"({"name":5,"color":7})",
                   "invalid type: integer 7, expected a string"},
        BadArgCase{"project_kind_before_missing", kProject, R"({"hourly_rate":"75"})",
                   "invalid type: string \"75\", expected f64"},
        BadArgCase{"project_missing_name", kProject, R"({"color":"c"})", "missing field `name`"},
        BadArgCase{"project_archived_zero", kProject, R"({"name":"n","color":"c","archived":0})",
                   "invalid type: integer 0, expected a boolean"},
        BadArgCase{"project_array_6", kProject, R"(["n",null,"c",null,null,null])",
                   "invalid length 6, expected struct ProjectInput with 7 elements"},
        BadArgCase{"project_array_8", kProject, R"(["n",null,"c",null,null,null,null,1])",
                   "invalid length 8, expected fewer elements in array"},
        BadArgCase{"expense_string", kExpense, R"("Taxi")",
                   "invalid type: string \"Taxi\", expected struct Expense"},
        BadArgCase{"expense_amount_text", kExpense, R"({"description":"d","amount":"1"})",
                   "invalid type: string \"1\", expected f64"},
        BadArgCase{"expense_array_1", kExpense, R"(["d"])",
                   "invalid length 1, expected struct Expense with 2 elements"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ArgumentReader, ProjectInput) {
  ProjectInput p = read_project_input(parse(R"({"name":"n","color":"c","hourly_rate":75})"));
  EXPECT_EQ(p.hourly_rate, 75.0);
  EXPECT_FALSE(p.archived || p.client || p.budget_hours || p.budget_period);
  ProjectInput a = read_project_input(parse(R"(["n","cl","c",1.5,10,"month",null])"));
  EXPECT_EQ(a.client, "cl");
  EXPECT_EQ(a.budget_hours, 10.0);
  EXPECT_EQ(a.budget_period, "month");
  EXPECT_FALSE(a.archived);
}

JsonArgs invoice_input() {
  return parse(R"({"client":"Acme","from":"f","to":"t","business_name":"","business_details":"",
    "client_details":"","logo":"","invoice_number":"1","issue_date":"d","due_date":"",
    "payment_link":"","expenses":[],"tax_rate":8,"notes":"","currency":"EUR"})");
}

TEST(ArgumentReader, InvoiceInput) {
  InvoiceInput in = read_invoice_input(invoice_input());
  EXPECT_EQ(in.tax_rate, 8.0);
  EXPECT_TRUE(in.expenses.empty());
  EXPECT_EQ(in.notes, "");
  EXPECT_EQ(in.currency, "EUR");

  JsonArgs v = invoice_input();
  v["expenses"] = parse(R"([["Taxi",12.5],{"amount":3,"description":"Tea"}])");
  EXPECT_EQ(read_invoice_input(v).expenses, (std::vector<Expense>{{"Taxi", 12.5}, {"Tea", 3}}));

  struct Case {
    const char* key;
    JsonArgs value;  // null JsonArgs of type discarded = remove the key
    const char* message;
  };
  const Case cases[] = {
      {"notes", nullptr, "invalid type: null, expected a string"},
      {"expenses", JsonArgs::value_t::discarded, "missing field `expenses`"},
      {"expenses", JsonArgs::object(), "invalid type: a map, expected a sequence"},
      {"expenses", parse(R"(["x"])"), "invalid type: string \"x\", expected struct Expense"},
      {"tax_rate", "8", "invalid type: string \"8\", expected f64"},
  };
  for (const Case& c : cases) {
    JsonArgs bad = invoice_input();
    if (c.value.is_discarded()) {
      bad.erase(c.key);
    } else {
      bad[c.key] = c.value;
    }
    EXPECT_EQ(error_of<RecordError>([&] { read_invoice_input(bad); }), c.message) << c.key;
  }
}

}  // namespace
}  // namespace bc
