#include "commands/invoice_document.h"

#include <gtest/gtest.h>


#include "stats_fixture.h"
#include "support/file_text.h"

namespace bc::commands {
namespace {

bool has(const std::string& h, const std::string& piece) { return h.find(piece) != std::string::npos; }

InvoiceDocument sample() {
  InvoiceDocument d;
  d.number = " 2024-007 ";
  d.client = "Smith & <Sons>";
  d.currency = "€";
  d.issue_date = "2024-06-30";
  d.due_date = "2024-07-30";
  d.business_name = "Studio \"North\"";
  d.business_details = "Main St 1\nTown";
  d.client_details = "";
  d.notes = "Thanks & bye\nsecond line";
  d.status = "paid";
  d.lines = {{"Design <core>", 1.5, 50, 75}, {"Ops", 0.125, 100, 12.5}};
  d.expenses = {{" Train & taxi ", 20}};
  d.subtotal = 107.5;
  d.tax_rate = 20;
  d.tax_amount = 21.5;
  d.total = 129;
  return d;
}

TEST(InvoiceDocument, ShowsEveryPieceEscapedAndFormatted) {
  std::string h = render_invoice_html(sample());
  EXPECT_EQ(h.rfind("<!doctype html>", 0), 0u);
  for (const char* piece : {
           "<meta charset=\"UTF-8\">", "<title>Invoice 2024-007</title>",
           "<body onload=\"window.print()\">", "<div class=\"biz\">Studio \"North\"</div>",
           "<div class=\"biz-details\">Main St 1<br>Town</div>", "<h1>INVOICE</h1>",
           "<div>#2024-007</div><div>2024-06-30</div><div>Due 2024-07-30</div>",
           "<span class=\"status status-paid\">Paid</span>",
           "<div class=\"lab\">Bill to</div><div class=\"name\">Smith &amp; &lt;Sons&gt;</div></div>",
           "<tr><td>Design &lt;core&gt;</td><td class=\"n\">1.50</td><td class=\"n\">€50.00</td>"
           "<td class=\"n\">€75.00</td></tr>",
           "<td class=\"n\">0.12</td>",
           "<tr><td> Train &amp; taxi </td><td class=\"n\">—</td><td class=\"n\">—</td>"
           "<td class=\"n\">€20.00</td></tr>",
           "<td class=\"lbl\">Subtotal (1.62 h)</td><td class=\"n\">€107.50</td>",
           "<td class=\"lbl\">Tax (20.0%)</td><td class=\"n\">€21.50</td>",
           "<tr class=\"grand\"><td>Total</td><td class=\"n\">€129.00</td></tr>",
           "<div class=\"notes\"><h3>Notes</h3><p>Thanks &amp; bye\nsecond line</p></div>",
           "<div class=\"foot\">Generated on-device by Brindlecove.</div>",
       })
    EXPECT_TRUE(has(h, piece)) << piece;
  EXPECT_FALSE(has(h, "class=\"to-details\""));
  EXPECT_FALSE(has(h, "No billable time."));
  EXPECT_FALSE(has(h, "<img"));
  EXPECT_FALSE(has(h, "pay-btn\""));
}

TEST(InvoiceDocument, DefaultsAndOmittedBlocks) {
  InvoiceDocument d;
  d.expenses = {{"Hotel", 80}, {"Taxi", 1234.5}};
  d.subtotal = 1314.5;
  d.total = 1314.5;
  d.tax_rate = 0;
  std::string h = render_invoice_html(d);
  EXPECT_TRUE(has(h, "<div class=\"biz\">Your business</div>"));
  EXPECT_TRUE(has(h, "<tbody><tr><td colspan=\"4\" class=\"empty\">No billable time.</td></tr>"
                     "<tr><td>Hotel</td>"));
  EXPECT_TRUE(has(h, "Subtotal (0.00 h)"));
  EXPECT_TRUE(has(h, "$1234.50"));
  EXPECT_TRUE(has(h, "<span class=\"status status-\">Draft</span>"));
  EXPECT_TRUE(has(h, "<div>#</div><div></div><span"));
  EXPECT_FALSE(has(h, "Tax ("));
  EXPECT_FALSE(has(h, "class=\"biz-details\""));
  EXPECT_FALSE(has(h, "class=\"notes\""));
  EXPECT_FALSE(has(h, "Due "));
}

TEST(InvoiceDocument, TaxRateHasOneDecimal) {
  InvoiceDocument d;
  for (auto [rate, text] : {std::pair{7.5, "Tax (7.5%)"}, {20.0, "Tax (20.0%)"}, {7.25, "Tax (7.2%)"}}) {
    d.tax_rate = rate;
    EXPECT_TRUE(has(render_invoice_html(d), text)) << text;
  }
  d.tax_amount = -5;
  d.total = -5;
  EXPECT_TRUE(has(render_invoice_html(d), "$-5.00"));
}

TEST(InvoiceDocument, StatusLabelAndClass) {
  InvoiceDocument d;
  d.status = "sent";
  EXPECT_TRUE(has(render_invoice_html(d), "<span class=\"status status-sent\">Sent</span>"));
  d.status = "ßx";
  EXPECT_TRUE(has(render_invoice_html(d), ">SSx</span>"));
  // A stored status can never break out of its class attribute.
  d.status = "x\" onclick=\"alert(1)";
  std::string h = render_invoice_html(d);
  EXPECT_TRUE(has(h, "class=\"status status-x&quot; onclick=&quot;alert(1)\""));
  EXPECT_FALSE(has(h, "status-x\""));
}

TEST(InvoiceDocument, LogoOnlyAsASafeDataUrl) {
  const std::pair<const char*, bool> cases[] = {
      {"data:image/png;base64,iVBORw0KGgo=", true},
      {"data:image", true},
      {"data:imag", false},
      {"https://example.com/logo.png", false},
      {" data:image/png;base64,AAAA", false},
      {"data:image/png;base64,AA\"AA", false},
      {"data:image/svg+xml,<svg/>", false},
      {"DATA:image/png;base64,AAAA", false},
  };
  for (auto [logo, shown] : cases) {
    EXPECT_EQ(logo_allowed(logo), shown) << logo;
    InvoiceDocument d;
    d.logo = logo;
    EXPECT_EQ(has(render_invoice_html(d), std::string("<img class=\"logo\" src=\"") + logo + "\" alt=\"\">"),
              shown)
        << logo;
  }
}

TEST(InvoiceDocument, PayButtonOnlyForPlainWebLinks) {
  const std::pair<const char*, bool> cases[] = {
      {"https://pay.example.com/i/7?x=1", true},
      {"http://pay.example.com", true},
      {"HTTPS://pay.example.com", false},
      {"https://pay.example.com/a b", false},
      {"https://pay.example.com/it's", false},
      {"https://pay.example.com/\"x", false},
      {"https://pay.example.com/<x>", false},
      {"https://pay.example.com/`x", false},
      {"https://pay.example.com/\xC2\xA0x", false},  // no-break space
      {"https://pay.example.com/\xC2\x85x", false},  // next line
      {"https://pay.example.com/\x01x", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
  };
  for (auto [link, shown] : cases) {
    InvoiceDocument d;
    d.payment_link = std::string("  ") + link + "\n";
    std::string h = render_invoice_html(d);
    EXPECT_EQ(has(h, std::string("<div class=\"pay\"><a class=\"pay-btn\" href=\"") + link +
                         "\">Pay this invoice online</a></div>"),
              shown)
        << link;
    EXPECT_EQ(has(h, "Pay this invoice online"), shown) << link;
  }
}

TEST(InvoiceDocument, WritingTwiceLeavesTheSecondDocument) {
  test::TestApp t;
  std::string p1 = write_invoice_pdf(t.app, "first");
  std::string p2 = write_invoice_pdf(t.app, "second");
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(p1, (t.app.paths.cache_dir / "brindlecove-invoice.html").string());
  EXPECT_EQ(test::slurp(p2), "second");
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(t.app.paths.cache_dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST(InvoiceDocument, CreatesAMissingCacheDirectory) {
  test::TestApp t;
  t.app.paths.cache_dir = t.dir.path() / "new" / "cache";
  EXPECT_EQ(write_invoice_pdf(t.app, "x"), (t.app.paths.cache_dir / "brindlecove-invoice.html").string());
}

}  // namespace
}  // namespace bc::commands
