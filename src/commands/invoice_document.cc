#include "commands/invoice_document.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include "commands/cache_document.h"
#include "commands/html_escape.h"
#include "util/decimal.h"
#include "util/text.h"

namespace bc::commands {

namespace {

std::string trimmed_escaped(const std::string& s) { return html_escape(trim_white_space(s)); }

// Escaped, with each line feed as a line break.
std::string with_breaks(const std::string& s) {
  std::string esc = trimmed_escaped(s), out;
  for (char c : esc) {
    if (c == '\n')
      out += "<br>";
    else
      out += c;
  }
  return out;
}

// First character in upper case by the full Unicode mapping ("ß" -> "SS"),
// root locale so the user's language cannot change it; the rest unchanged.
std::string status_label(const std::string& status) {
  if (status.empty()) return "Draft";
  int32_t i = 0, len = static_cast<int32_t>(status.size());
  UChar32 ch;
  U8_NEXT(status.data(), i, len, ch);
  if (ch < 0) return status;
  UChar src[2];
  int32_t src_len = 0;
  U16_APPEND_UNSAFE(src, src_len, ch);
  UChar dst[8];
  UErrorCode err = U_ZERO_ERROR;
  int32_t dst_len = u_strToUpper(dst, 8, src, src_len, "", &err);
  if (U_FAILURE(err)) return status;
  std::string out;
  char buf[4 * 8];
  int32_t out_len = 0;
  err = U_ZERO_ERROR;
  u_strToUTF8(buf, sizeof buf, &out_len, dst, dst_len, &err);
  if (U_FAILURE(err)) return status;
  out.assign(buf, static_cast<size_t>(out_len));
  out.append(status, static_cast<size_t>(i), std::string::npos);
  return out;
}

constexpr const char* kInvoiceStyle =
    "body{font-family:system-ui,-apple-system,\"Cantarell\",\"Noto Sans\",\"DejaVu Sans\","
    "\"Helvetica Neue\",Arial,sans-serif;font-size:13px;color:#10162b;margin:44px}"
    "@media print{body{margin:0;padding:32px}}"
    ".top{display:flex;justify-content:space-between;align-items:flex-start;margin-bottom:30px}"
    ".logo{max-height:56px;max-width:220px;display:block;margin-bottom:10px}"
    ".biz{font-size:20px;font-weight:700;letter-spacing:-.01em}"
    ".biz-details,.to-details{font-size:12px;color:#6b7488;line-height:1.5;margin-top:4px}"
    ".inv{text-align:right;color:#6b7488}"
    ".inv h1{font-size:26px;letter-spacing:.12em;color:#6366f1;margin:0 0 6px}"
    ".status{display:inline-block;margin-top:8px;padding:3px 10px;border-radius:20px;"
    "font-size:10.5px;font-weight:700;text-transform:uppercase;letter-spacing:.06em}"
    ".status-draft{background:#eef0f6;color:#6b7488}"
    ".status-sent{background:#eef0ff;color:#4f46e5}"
    ".status-paid{background:#ecfdf5;color:#047857}"
    ".to{margin-bottom:26px}"
    ".lab{font-size:10.5px;text-transform:uppercase;letter-spacing:.08em;color:#97a0b3}"
    ".name{font-size:15px;font-weight:600;margin-top:3px}"
    "table.items{width:100%;border-collapse:collapse}"
    ".items th{font-size:11px;text-transform:uppercase;letter-spacing:.05em;color:#6b7488;"
    "text-align:left;padding:8px 6px;border-bottom:2px solid #10162b}"
    ".items td{padding:9px 6px;border-bottom:1px solid #e7e9f0}"
    ".n{text-align:right;font-variant-numeric:tabular-nums}"
    ".items th.n{text-align:right}"
    "table.totals{width:280px;margin:18px 0 0 auto;border-collapse:collapse}"
    ".totals td{padding:5px 6px;border:none}"
    ".totals .lbl{color:#6b7488}"
    ".totals .grand td{font-weight:700;font-size:16px;border-top:2px solid #10162b;padding-top:9px}"
    ".empty{text-align:center;color:#97a0b3;padding:22px}"
    ".notes{margin-top:30px;color:#3d4763}"
    ".notes h3{font-size:10.5px;text-transform:uppercase;letter-spacing:.08em;color:#97a0b3;"
    "margin:0 0 6px}"
    ".notes p{margin:0;white-space:pre-line}"
    ".pay{margin-top:24px}"
    ".pay-btn{display:inline-block;background:#6366f1;color:#fff;font-size:13px;font-weight:600;"
    "padding:9px 18px;border-radius:8px;text-decoration:none}"
    ".foot{margin-top:40px;padding-top:12px;border-top:1px solid #e7e9f0;font-size:11px;"
    "color:#97a0b3}";

}  // namespace

bool logo_allowed(const std::string& logo) {
  return logo.size() >= 10 && logo.compare(0, 10, "data:image") == 0 &&
         logo.find_first_of("\"<") == std::string::npos;
}

bool payment_link_allowed(std::string_view link) {
  if (link.substr(0, 7) != "http://" && link.substr(0, 8) != "https://") return false;
  int32_t i = 0, len = static_cast<int32_t>(link.size());
  while (i < len) {
    UChar32 ch;
    U8_NEXT(link.data(), i, len, ch);
    if (ch < 0) continue;  // an ill-formed byte is none of the refused characters
    if (ch == '"' || ch == '\'' || ch == '<' || ch == '>' || ch == '`') return false;
    if (u_isUWhiteSpace(ch) || u_charType(ch) == U_CONTROL_CHAR) return false;
  }
  return true;
}

std::string render_invoice_html(const InvoiceDocument& d) {
  std::string cur = trimmed_escaped(d.currency);
  if (cur.empty()) cur = "$";
  auto money = [&](double v) { return cur + format_fixed(v, 2); };

  std::string number = trimmed_escaped(d.number);
  std::string issue = trimmed_escaped(d.issue_date);
  std::string client = trimmed_escaped(d.client);
  std::string biz = trimmed_escaped(d.business_name);
  if (biz.empty()) biz = "Your business";
  std::string biz_details = with_breaks(d.business_details);
  std::string client_details = with_breaks(d.client_details);
  std::string notes = trimmed_escaped(d.notes);
  std::string due = trimmed_escaped(d.due_date);
  std::string_view link = trim_white_space(d.payment_link);
  double hours = 0;
  for (const InvoiceLine& l : d.lines) hours += l.hours;

  std::string h;
  h.reserve(8192 + d.logo.size());
  h += "<!doctype html><html><head><meta charset=\"UTF-8\"><title>Invoice " + number +
       "</title><style>";
  h += kInvoiceStyle;
  h += "</style></head><body onload=\"window.print()\">";

  h += "<div class=\"top\"><div>";
  if (logo_allowed(d.logo)) h += "<img class=\"logo\" src=\"" + d.logo + "\" alt=\"\">";
  h += "<div class=\"biz\">" + biz + "</div>";
  if (!biz_details.empty()) h += "<div class=\"biz-details\">" + biz_details + "</div>";
  h += "</div><div class=\"inv\"><h1>INVOICE</h1><div>#" + number + "</div><div>" + issue +
       "</div>";
  if (!due.empty()) h += "<div>Due " + due + "</div>";
  // The status also names a class: inside the attribute its quotes are escaped too.
  h += "<span class=\"status status-" + html_attr_escape(d.status) + "\">" +
       html_escape(status_label(d.status)) + "</span></div></div>";

  h += "<div class=\"to\"><div class=\"lab\">Bill to</div><div class=\"name\">" + client + "</div>";
  if (!client_details.empty()) h += "<div class=\"to-details\">" + client_details + "</div>";
  h += "</div>";

  h += "<table class=\"items\"><thead><tr><th>Description</th><th class=\"n\">Hours</th>"
       "<th class=\"n\">Rate</th><th class=\"n\">Amount</th></tr></thead><tbody>";
  for (const InvoiceLine& l : d.lines) {
    h += "<tr><td>" + html_escape(l.project) + "</td><td class=\"n\">" + format_fixed(l.hours, 2) +
         "</td><td class=\"n\">" + money(l.rate) + "</td><td class=\"n\">" + money(l.amount) +
         "</td></tr>";
  }
  if (d.lines.empty()) h += "<tr><td colspan=\"4\" class=\"empty\">No billable time.</td></tr>";
  for (const Expense& e : d.expenses) {
    h += "<tr><td>" + html_escape(e.description) +
         "</td><td class=\"n\">—</td><td class=\"n\">—</td><td class=\"n\">" + money(e.amount) +
         "</td></tr>";
  }
  h += "</tbody></table>";

  h += "<table class=\"totals\"><tr><td class=\"lbl\">Subtotal (" + format_fixed(hours, 2) +
       " h)</td><td class=\"n\">" + money(d.subtotal) + "</td></tr>";
  if (d.tax_rate > 0)
    h += "<tr><td class=\"lbl\">Tax (" + format_fixed(d.tax_rate, 1) + "%)</td><td class=\"n\">" +
         money(d.tax_amount) + "</td></tr>";
  h += "<tr class=\"grand\"><td>Total</td><td class=\"n\">" + money(d.total) + "</td></tr></table>";

  if (!notes.empty()) h += "<div class=\"notes\"><h3>Notes</h3><p>" + notes + "</p></div>";
  if (payment_link_allowed(link))
    h += "<div class=\"pay\"><a class=\"pay-btn\" href=\"" + std::string(link) +
         "\">Pay this invoice online</a></div>";
  h += "<div class=\"foot\">Generated on-device by Brindlecove.</div></body></html>";
  return h;
}

std::string write_invoice_pdf(const AppState& app, const std::string& html) {
  return write_cache_document(app, kInvoiceFileName, html);
}

}  // namespace bc::commands
