// The time readers: RFC 3339 timestamps and the import's date, time and
// iCalendar readers, with the conversion to stored timestamps. Whatever they
// accept must come out as a fixed-width timestamp that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "import/csv_import.h"
#include "import/import_time.h"
#include "time/named_zone.h"
#include "time/timestamp.h"
#include "util/error.h"

namespace {

void check_stored(const std::optional<std::string>& ts) {
  if (!ts) return;
  if (ts->size() != 24) __builtin_trap();
  if (bc::canon_ts(*ts) != *ts) __builtin_trap();
}

void check(const std::optional<bc::import::ImportTime>& t) {
  if (t) check_stored(bc::import::local_to_ts(*t));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "Australia/Lord_Howe", 1);  // half-hour clock changes
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    std::string ts = bc::canon_ts(text);
    if (bc::canon_ts(ts) != ts) __builtin_trap();
  } catch (const bc::Error&) {
  }
  try {
    bc::parse_rfc3339(text);
  } catch (const bc::Error&) {
  }
  using namespace bc::import;
  if (auto d = parse_date(text)) check(LocalDateTime{*d, parse_time(text).seconds, 0});
  check(parse_dt_single(text));
  check(ics_dt(text));
  // "zone|value": an iCalendar value in a named zone.
  size_t bar = text.find('|');
  if (bar != std::string_view::npos) {
    if (auto zone = bc::NamedZone::find(text.substr(0, bar))) check(ics_dt(text.substr(bar + 1), &*zone));
  }
  if (auto secs = parse_duration(text)) {
    check(add_seconds(LocalDateTime{{2024, 10, 6}, 3600, 0}, *secs));
    check(add_seconds(bc::Instant{0, 0}, *secs));
  }
  return 0;
}
