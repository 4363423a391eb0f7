// The printable documents live under fixed names in the application cache
// directory; each write replaces the earlier document of that name.
#pragma once
#include <string>
#include <string_view>

#include "app/app_state.h"

namespace bc::commands {

inline constexpr const char* kReportFileName = "brindlecove-report.html";
inline constexpr const char* kInvoiceFileName = "brindlecove-invoice.html";

// Creates the cache directory (0700) if needed (a failure there shows up as the
// write's failure), replaces <cache dir>/<file_name> with the text and
// returns the file's full path. Throws Error with the OS text.
std::string write_cache_document(const AppState& app, const std::string& file_name,
                                 std::string_view text);

}  // namespace bc::commands
