// The CSV reader and the import's row planning (header roles, dates, times,
// durations): any bytes give records and planned rows or the header refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "import/csv_import.h"
#include "import/csv_reader.h"
#include "util/error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A zone with clock changes, so gaps and folds are reached.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bc::import::CsvReader reader(text);
  std::vector<std::string> fields;
  size_t bytes = 0;
  while (reader.next(fields))
    for (const std::string& f : fields) bytes += f.size();
  if (bytes > size) __builtin_trap();  // fields hold only the text's bytes
  try {
    bc::import::CsvPlan plan = bc::import::plan_csv(text);
    for (const bc::import::CsvRow& r : plan.rows)
      if (r.start.size() != 24 || r.end.size() != 24 || r.end < r.start) __builtin_trap();
  } catch (const bc::Error&) {
  }
  return 0;
}
