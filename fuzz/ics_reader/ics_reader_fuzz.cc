// The iCalendar reader (unfolding, events, TZID zones) and the preview's
// range filter: any bytes give events or the UTF-8 refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "import/calendar_preview.h"
#include "import/ics_reader.h"
#include "util/error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "America/New_York", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto events = bc::import::read_ics_events(text);
    auto listed = bc::import::events_in_range(events, "0000", "9999");
    for (const auto& e : listed)
      if (e.start.size() != 24 || e.end.size() != 24 || !(e.start < e.end)) __builtin_trap();
  } catch (const bc::Error&) {
  }
  return 0;
}
