// Arbitrary text through the readers: no crash, no hang, no undefined
// behaviour (run under the sanitizer build to see the last).
#include <gtest/gtest.h>

#include <random>

#include "import/calendar_preview.h"
#include "import/csv_import.h"
#include "import/ics_reader.h"
#include "support/zone_guard.h"

namespace bc::import {
namespace {

std::string random_text(std::mt19937& rng, std::string_view alphabet, size_t max_len) {
  std::uniform_int_distribution<size_t> len(0, max_len), pick(0, alphabet.size() - 1);
  std::string s(len(rng), ' ');
  for (char& c : s) c = alphabet[pick(rng)];
  return s;
}

TEST(ImportRobustness, CsvOfArbitraryText) {
  test::ZoneGuard z("America/New_York");
  std::mt19937 rng(7);
  const std::string head = "Start Date,Start Time,End Date,End Time,Start,End,Date,Duration,Project,Tags,Billable\n";
  for (int i = 0; i < 3000; ++i) {
    std::string body = random_text(rng, ",\"\r\n 0123456789:/-.+eEAPMTZ#\xC3\xBC\xFF", 120);
    try {
      CsvPlan p = plan_csv(head + body);
      for (const CsvRow& r : p.rows) {
        EXPECT_EQ(r.start.size(), 24u);
        EXPECT_LE(r.start, r.end);
      }
    } catch (const Error&) {
    }
  }
}

TEST(ImportRobustness, CalendarOfArbitraryText) {
  test::ZoneGuard z("Europe/Berlin");
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    std::string text = "BEGIN:VEVENT\r\nDTSTART:" + random_text(rng, "0123456789TZ ", 18) +
                       "\r\n" + random_text(rng, "BEGIN:VEVENTDTSTARSUMY;=\"\r\n \t0123456789TZ\xC3\xA9", 200) +
                       "\r\nEND:VEVENT\r\n";
    try {
      auto events = read_ics_events(text);
      auto listed = events_in_range(events, "0000", "9999");
      EXPECT_LE(listed.size(), events.size());
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), kNotUtf8);
    }
  }
}

}  // namespace
}  // namespace bc::import
