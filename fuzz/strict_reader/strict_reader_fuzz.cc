// The strict record reader behind team files, backups and sync peers: any
// text either reads or is refused with an Error (RecordError for the reader).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup/backup_data.h"
#include "models/record_error.h"
#include "models/record_json.h"
#include "models/record_schemas.h"
#include "models/strict_reader.h"
#include "sync/sync_payload.h"
#include "team/team_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the document; the rest is its text.
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 8) {
      case 0: bc::strict::read_document(text, bc::project_schema()); break;
      case 1: bc::strict::read_document(text, bc::time_entry_schema()); break;
      case 2: bc::strict::read_list_document(text, bc::assignment_rule_schema()); break;
      case 3: bc::read_invoice_lines(text); break;
      case 4: bc::read_expenses(text); break;
      case 5: bc::team::read_team_timesheet(text); break;
      case 6: bc::backup::read_backup(text); break;
      default: bc::sync::read_payload(text); break;
    }
  } catch (const bc::Error&) {  // RecordError and the readers' own refusals
  }
  return 0;
}
