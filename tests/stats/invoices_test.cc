#include "commands/invoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stats_fixture.h"
#include "support/file_text.h"
#include "util/error.h"

namespace bc::commands {
namespace {

using test::ReportsApp;

using test::slurp;

struct Invoices : ::testing::Test {
  ReportsApp t;
  test::ZoneGuard zone{"UTC"};

  void SetUp() override {
    t.project("p-b", "Build", std::string("ACME"), 100);
    t.project("p-a", "Advice", std::string("ACME"), 50);
    t.project("p-z", "Zero", std::string("ACME"), 0);
    t.project("p-n", "No rate", std::string("ACME"));
    t.project("p-o", "Other", std::string("acme "), 80);
  }

  std::vector<InvoiceLine> lines(const std::string& client = "ACME",
                                 const std::string& from = "2024-06-01T00:00:00.000Z",
                                 const std::string& to = "2024-06-30T00:00:00.000Z") {
    return preview_invoice(t.db(), client, from, to);
  }

  InvoiceInput input() {
    InvoiceInput in;
    in.client = "ACME";
    in.from = "2024-06-01T00:00:00.000Z";
    in.to = "2024-06-30T00:00:00.000Z";
    in.invoice_number = "  INV-1 ";
    in.currency = " EUR ";
    in.issue_date = "2024-06-30";
    in.business_name = "  ";
    return in;
  }

  std::string error_of(const InvoiceInput& in) {
    try {
      export_invoice(t.app, in);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }

  std::filesystem::path doc_path() { return t.app.paths.cache_dir / "brindlecove-invoice.html"; }
};

TEST_F(Invoices, LinesPerProjectOfTheClient) {
  t.entry({std::string("p-a"), "2024-06-03T10:00:00.000Z", "2024-06-03T12:00:00.000Z"});
  t.entry({std::string("p-b"), "2024-06-04T10:00:00.000Z", "2024-06-04T11:00:00.000Z"});
  // Counted whole though it ends after to; starts exactly at to.
  t.entry({std::string("p-b"), "2024-06-30T00:00:00.000Z", "2024-06-30T01:00:00.000Z"});
  // Two entries of 1.9 s count 1 s each.
  t.entry({std::string("p-z"), "2024-06-05T10:00:00.000Z", "2024-06-05T10:00:01.900Z"});
  t.entry({std::string("p-z"), "2024-06-05T11:00:00.000Z", "2024-06-05T11:00:01.900Z"});
  // Left out: before from, running, not billable, no rate, other client,
  // no project; an entry that ends before it starts adds 0.
  t.entry({std::string("p-b"), "2024-05-31T23:59:59.999Z", "2024-06-01T05:00:00.000Z"});
  t.entry({std::string("p-b"), "2024-06-06T10:00:00.000Z", std::nullopt});
  t.entry({std::string("p-b"), "2024-06-06T10:00:00.000Z", "2024-06-06T11:00:00.000Z", "", false});
  t.entry({std::string("p-n"), "2024-06-06T10:00:00.000Z", "2024-06-06T11:00:00.000Z"});
  t.entry({std::string("p-o"), "2024-06-06T10:00:00.000Z", "2024-06-06T11:00:00.000Z"});
  t.entry({std::nullopt, "2024-06-06T10:00:00.000Z", "2024-06-06T11:00:00.000Z"});
  t.entry({std::string("p-a"), "2024-06-07T10:00:00.000Z", "2024-06-07T09:00:00.000Z"});

  std::vector<InvoiceLine> got = lines();
  // Largest amount first; rate 0 comes last.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (InvoiceLine{"Build", 2, 100, 200}));
  EXPECT_EQ(got[1], (InvoiceLine{"Advice", 2, 50, 100}));
  EXPECT_EQ(got[2].project, "Zero");
  EXPECT_DOUBLE_EQ(got[2].hours, 2.0 / 3600);
  EXPECT_EQ(got[2].amount, 0.0);
}

TEST_F(Invoices, EqualAmountsStayInProjectOrder) {
  t.entry({std::string("p-b"), "2024-06-04T10:00:00.000Z", "2024-06-04T11:00:00.000Z"});
  t.entry({std::string("p-a"), "2024-06-03T10:00:00.000Z", "2024-06-03T12:00:00.000Z"});
  std::vector<InvoiceLine> got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].project, "Advice");
  EXPECT_EQ(got[1].project, "Build");
}

TEST_F(Invoices, BoundsAreCheckedFromFirst) {
  try {
    lines("ACME", "soon", "later");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("invalid timestamp 'soon': ", 0), 0u) << e.what();
  }
}

TEST_F(Invoices, ExportStoresTheInvoiceAndWritesItsDocument) {
  t.entry({std::string("p-b"), "2024-06-04T10:00:00.000Z", "2024-06-04T11:30:00.000Z"});
  InvoiceInput in = input();
  in.tax_rate = 10;
  in.notes = " Thanks ";
  in.expenses = {{"Train", 20}, {"  ", 5}, {"Refund", -3}, {"Free", 0},
                 {"Huge", std::numeric_limits<double>::infinity()}};
  in.logo = "data:image/png;base64,AAAA";
  std::string path = export_invoice(t.app, in);
  EXPECT_EQ(path, doc_path().string());

  std::string h = slurp(path);
  EXPECT_NE(h.find("<span class=\"status status-draft\">Draft</span>"), std::string::npos);
  EXPECT_NE(h.find("Subtotal (1.50 h)</td><td class=\"n\">EUR170.00"), std::string::npos);
  EXPECT_NE(h.find("Tax (10.0%)</td><td class=\"n\">EUR17.00"), std::string::npos);
  EXPECT_NE(h.find("<td>Free</td>"), std::string::npos);
  EXPECT_EQ(h.find("Refund"), std::string::npos);

  std::vector<InvoiceSummary> list = list_invoices(t.db());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].number, "INV-1");
  EXPECT_EQ(list[0].client, "ACME");
  EXPECT_EQ(list[0].currency, "EUR");
  EXPECT_EQ(list[0].status, "draft");
  EXPECT_DOUBLE_EQ(list[0].total, 187);
  EXPECT_FALSE(list[0].due_date);
  EXPECT_EQ(list[0].created_at, "2024-05-01T09:00:00.000Z");
  EXPECT_EQ(t.query_text("SELECT notes FROM invoices"), "Thanks");
  EXPECT_EQ(t.query_text("SELECT business_name FROM invoices"), std::nullopt);
  EXPECT_EQ(t.query_text("SELECT from_ts || ' ' || to_ts FROM invoices"),
            "2024-06-01T00:00:00.000Z 2024-06-30T00:00:00.000Z");
}

TEST_F(Invoices, ReExportKeepsIdentityStatusAndCreation) {
  t.entry({std::string("p-b"), "2024-06-04T10:00:00.000Z", "2024-06-04T11:00:00.000Z"});
  export_invoice(t.app, input());
  std::string id = list_invoices(t.db()).at(0).id;
  set_invoice_status(t.db(), id, "sent");
  t.clock.set("2024-07-01T09:00:00Z");
  InvoiceInput again = input();
  again.invoice_number = "INV-1";
  again.client = " ACME ";  // the same client after trimming: its time lines stay
  again.expenses = {{"Fee", 10}};
  export_invoice(t.app, again);
  std::vector<InvoiceSummary> list = list_invoices(t.db());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, id);
  EXPECT_EQ(list[0].status, "sent");
  EXPECT_EQ(list[0].created_at, "2024-05-01T09:00:00.000Z");
  EXPECT_DOUBLE_EQ(list[0].total, 110);
  EXPECT_EQ(t.query_text("SELECT lines_json FROM invoices"),
            R"([{"project":"Build","hours":1.0,"rate":100.0,"amount":100.0}])");

  InvoiceInput other = input();
  other.client = "acme ";
  other.expenses = {{"Fee", 10}};
  export_invoice(t.app, other);
  EXPECT_EQ(list_invoices(t.db()).size(), 2u);
}

TEST_F(Invoices, ExportRefusals) {
  InvoiceInput in = input();
  in.invoice_number = " \t ";
  t.entry({std::string("p-b"), "2024-06-04T10:00:00.000Z", "2024-06-04T11:00:00.000Z"});
  EXPECT_EQ(error_of(in), kNumberRequired);

  InvoiceInput none = input();
  none.client = "Nobody";
  none.expenses = {{"Refund", -1}, {" ", 4}};
  EXPECT_EQ(error_of(none), kNothingToInvoice);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM invoices"), 0);
  EXPECT_FALSE(std::filesystem::exists(doc_path()));
}

TEST_F(Invoices, AmountsThatCannotBeStoredAreRefusedBeforeAnythingIsWritten) {
  t.project("p-x", "Absurd", std::string("Big"), 1e308);
  t.entry({std::string("p-x"), "2024-06-04T10:00:00.000Z", "2024-06-06T10:00:00.000Z"});
  InvoiceInput in = input();
  in.client = "Big";
  EXPECT_EQ(error_of(in), kAmountsOutOfRange);
  InvoiceInput taxed = input();
  taxed.expenses = {{"Fee", 1e308}, {"Fee", 1e308}};
  EXPECT_EQ(error_of(taxed), kAmountsOutOfRange);
  EXPECT_EQ(t.query_int("SELECT COUNT(*) FROM invoices"), 0);
  EXPECT_FALSE(std::filesystem::exists(doc_path()));
}

TEST_F(Invoices, LineAmountsAreWholeCentsSoThePrintedInvoiceAddsUp) {
  // 1000 s at 36.01 an hour is 10.0027..., printed 10.00; unrounded, two
  // such lines printed a subtotal of 20.01.
  t.project("p-c", "Copy", std::string("Cents"), 36.01);
  t.project("p-d", "Draw", std::string("Cents"), 36.01);
  t.entry({std::string("p-c"), "2024-06-04T10:00:00.000Z", "2024-06-04T10:16:40.000Z"});
  t.entry({std::string("p-d"), "2024-06-05T10:00:00.000Z", "2024-06-05T10:16:40.000Z"});
  std::vector<InvoiceLine> got = lines("Cents");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].amount, 10.0);
  EXPECT_EQ(got[1].amount, 10.0);
  EXPECT_DOUBLE_EQ(got[0].hours, 1000.0 / 3600);  // hours stay exact

  InvoiceInput in = input();
  in.client = "Cents";
  in.currency = "";
  in.tax_rate = 10;
  export_invoice(t.app, in);
  EXPECT_EQ(t.query_int("SELECT subtotal = 20 AND tax_amount = 2 AND total = 22 FROM invoices"), 1);
  std::string h = slurp(doc_path());
  EXPECT_NE(h.find("<td class=\"n\">$10.00</td></tr><tr><td>Draw</td>"), std::string::npos) << h;
  EXPECT_NE(h.find("Subtotal (0.56 h)</td><td class=\"n\">$20.00</td>"), std::string::npos) << h;
  EXPECT_NE(h.find("<td>Total</td><td class=\"n\">$22.00</td>"), std::string::npos) << h;
}

TEST_F(Invoices, PreviewRefusesAmountsItCannotAnswer) {
  t.project("p-x", "Absurd", std::string("Big"), 1e308);
  t.entry({std::string("p-x"), "2024-06-04T10:00:00.000Z", "2024-06-06T10:00:00.000Z"});
  try {
    lines("Big");
    FAIL() << "no refusal";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), kAmountsOutOfRange);
  }
  Answer a = t.call("preview_invoice",
                    R"({"client":"Big","from":"2024-06-01T00:00:00Z","to":"2024-06-30T00:00:00Z"})");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, kAmountsOutOfRange);
}

TEST_F(Invoices, NegativeTaxIsNoTaxAndLogoSizeLimit) {
  InvoiceInput in = input();
  in.expenses = {{"Fee", 100}};
  in.tax_rate = -5;
  in.logo = "data:image/png;base64," + std::string(kMaxLogoBytes - 22, 'A');
  export_invoice(t.app, in);
  EXPECT_EQ(t.query_int("SELECT tax_rate = 0 AND tax_amount = 0 AND total = 100 FROM invoices"), 1);
  EXPECT_EQ(t.query_int("SELECT length(logo) FROM invoices"), static_cast<int64_t>(kMaxLogoBytes));
  in.logo += "A";
  export_invoice(t.app, in);
  EXPECT_EQ(t.query_text("SELECT logo FROM invoices"), std::nullopt);
  EXPECT_EQ(slurp(doc_path()).find("<img"), std::string::npos);
}

TEST_F(Invoices, StatusAndDelete) {
  InvoiceInput in = input();
  in.expenses = {{"Fee", 100}};
  export_invoice(t.app, in);
  std::string id = list_invoices(t.db()).at(0).id;
  auto error = [&](auto f) {
    try {
      f();
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(error([&] { set_invoice_status(t.db(), id, "Paid"); }), kInvalidStatus);
  EXPECT_EQ(error([&] { set_invoice_status(t.db(), id, "paid "); }), kInvalidStatus);
  EXPECT_EQ(error([&] { set_invoice_status(t.db(), id, "paid"); }), "");
  EXPECT_EQ(list_invoices(t.db()).at(0).status, "paid");
  EXPECT_EQ(error([&] { delete_invoice(t.db(), id); }), "");
  EXPECT_EQ(error([&] { delete_invoice(t.db(), id); }), kInvoiceNotFound);
  EXPECT_EQ(error([&] { set_invoice_status(t.db(), id, "paid"); }), kInvoiceNotFound);
  EXPECT_EQ(error([&] { open_invoice(t.app, id); }), "Query returned no rows");
}

TEST_F(Invoices, OpenShowsTheStoredInvoice) {
  t.exec(
      "INSERT INTO invoices (id, number, client, status, currency, issue_date, from_ts, to_ts,"
      " subtotal, tax_rate, tax_amount, total, notes, business_name, business_details,"
      " client_details, logo, due_date, payment_link, expenses_json, lines_json, created_at)"
      " VALUES ('i1', 'N-9', 'ACME', 'sent', '', '2024-06-30', '2024-06-01T00:00:00.000Z',"
      " '2024-06-30T00:00:00.000Z', 110, 0, 0, 110, NULL, 'Me', NULL, 'Road 1\nCity', NULL,"
      " NULL, 'https://pay.example.com', NULL,"
      " '[{\"project\":\"Build\",\"hours\":1.0,\"rate\":100.0,\"amount\":100.0}]',"
      " '2024-06-30T10:00:00.000Z')");
  std::string path = open_invoice(t.app, "i1");
  std::string h = slurp(path);
  EXPECT_NE(h.find("<span class=\"status status-sent\">Sent</span>"), std::string::npos);
  EXPECT_NE(h.find("<div class=\"to-details\">Road 1<br>City</div>"), std::string::npos);
  EXPECT_NE(h.find("<tr class=\"grand\"><td>Total</td><td class=\"n\">$110.00</td>"), std::string::npos);
  EXPECT_NE(h.find("href=\"https://pay.example.com\""), std::string::npos);
  // Lines come from the stored JSON, not from today's entries.
  EXPECT_NE(h.find("<tr><td>Build</td><td class=\"n\">1.00</td>"), std::string::npos) << h;
}

TEST_F(Invoices, ClientBilling) {
  EXPECT_EQ(get_client_billing(t.db(), "ACME"), std::nullopt);
  set_client_billing(t.db(), "ACME", "Road 1");
  set_client_billing(t.db(), "ACME", "Road 2");
  set_client_billing(t.db(), "acme", "");
  EXPECT_EQ(get_client_billing(t.db(), "ACME"), "Road 2");
  EXPECT_EQ(get_client_billing(t.db(), "acme"), "");
  EXPECT_EQ(get_client_billing(t.db(), "ACME "), std::nullopt);
  EXPECT_EQ(t.call("get_client_billing", R"({"client":"ACME"})").body, "\"Road 2\"");
  EXPECT_EQ(t.call("get_client_billing", R"({"client":"none"})").body, "null");
  EXPECT_EQ(t.call("set_client_billing", R"({"client":"B","details":"x"})").body, "null");
  EXPECT_EQ(t.call("set_invoice_status", R"({"id":"nope","status":"Sent"})").body, kInvalidStatus);
  EXPECT_EQ(t.call("delete_invoice", R"({"id":"nope"})").body, kInvoiceNotFound);
  EXPECT_EQ(t.call("open_invoice", R"({"id":"nope"})").body, "Query returned no rows");
}

// The history lists what it can of a damaged row; opening it says which
// column does not read.
TEST_F(Invoices, ADamagedRowIsListedAndRefusedOnOpening) {
  t.exec(
      "INSERT INTO invoices (id, number, client, currency, issue_date, from_ts, to_ts, subtotal,"
      " tax_rate, tax_amount, total, due_date, lines_json, created_at) VALUES ('i1', '1', 'A',"
      " 'EUR', '2024-05-01', '', '', 0, 0, 0, 'x', 5, '[]', '2024-05-01T09:00:00.000Z')");
  std::vector<InvoiceSummary> list = list_invoices(t.db());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, "i1");
  EXPECT_EQ(list[0].total, 0.0);
  EXPECT_EQ(list[0].due_date, OptText("5"));
  try {
    open_invoice(t.app, "i1");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("name: total"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(doc_path()));
}

}  // namespace
}  // namespace bc::commands

namespace bc::commands {
namespace {

TEST_F(Invoices, CommandsAnswerThroughTheDispatcher) {
  t.entry({std::string("p-b"), "2024-06-04T10:00:00.000Z", "2024-06-04T11:30:00.000Z"});
  Answer a = t.call("preview_invoice",
                    R"({"client":"ACME","from":"2024-06-01T00:00:00Z","to":"2024-06-30T00:00:00Z"})");
  EXPECT_EQ(a.body, R"([{"project":"Build","hours":1.5,"rate":100.0,"amount":150.0}])");

  a = t.call("export_invoice", R"({"input":{"client":"ACME","from":"2024-06-01T00:00:00Z",
      "to":"2024-06-30T00:00:00Z","business_name":"Me & Co","business_details":"",
      "client_details":"","logo":"","invoice_number":"7","issue_date":"2024-06-30",
      "due_date":"","payment_link":"","expenses":[["Train",12.5]],"tax_rate":8,
      "notes":"","currency":""}})");
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(a.body, Json(doc_path().string()).dump());
  EXPECT_EQ(t.query_text("SELECT lines_json FROM invoices"),
            R"([{"project":"Build","hours":1.5,"rate":100.0,"amount":150.0}])");
  EXPECT_EQ(t.query_text("SELECT expenses_json FROM invoices"), R"([{"description":"Train","amount":12.5}])");

  a = t.call("list_invoices");
  ASSERT_TRUE(a.ok) << a.body;
  std::string id = t.query_text("SELECT id FROM invoices").value_or("");
  EXPECT_EQ(a.body,
            "[{\"id\":\"" + id + "\",\"number\":\"7\",\"client\":\"ACME\","
            "\"status\":\"draft\",\"currency\":\"\",\"total\":175.5,\"issue_date\":\"2024-06-30\","
            "\"due_date\":null,\"created_at\":\"2024-05-01T09:00:00.000Z\"}]");
  EXPECT_EQ(t.call("set_invoice_status", "{\"id\":\"" + id + "\",\"status\":\"paid\"}").body,
            "null");
  std::filesystem::remove(doc_path());
  a = t.call("open_invoice", "{\"id\":\"" + id + "\"}");
  ASSERT_TRUE(a.ok) << a.body;
  std::string h = slurp(doc_path());
  EXPECT_NE(h.find("<span class=\"status status-paid\">Paid</span>"), std::string::npos);
  EXPECT_NE(h.find("<div class=\"biz\">Me &amp; Co</div>"), std::string::npos);
  EXPECT_NE(h.find("Tax (8.0%)</td><td class=\"n\">$13.00"), std::string::npos);
  EXPECT_NE(h.find("<tr class=\"grand\"><td>Total</td><td class=\"n\">$175.50</td>"), std::string::npos);
  EXPECT_EQ(t.call("delete_invoice", "{\"id\":\"" + id + "\"}").body, "null");

  a = t.call("export_invoice", R"({"input":{}})");
  EXPECT_FALSE(a.ok);
}

TEST_F(Invoices, StoredLinesThatDoNotReadFailOpening) {
  t.exec(
      "INSERT INTO invoices (id, number, client, currency, issue_date, from_ts, to_ts, subtotal,"
      " tax_rate, tax_amount, total, lines_json, created_at) VALUES ('i1', '1', 'A', '', '', '',"
      " '', 0, 0, 0, 0, '[{\"project\":\"X\",\"hours\":1.0,\"rate\":1.0,\"amount\":null}]', '')");
  try {
    open_invoice(t.app, "i1");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("null"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(doc_path()));
}

}  // namespace
}  // namespace bc::commands
