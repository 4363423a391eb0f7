// The tracking and report commands' rows of the command table.
#pragma once
#include "dispatch/command.h"

namespace bc::commands {

// Timer, entries, projects, rules, activity, switches.
void register_tracking(CommandTable& t);
// Statistics, report, CSV export, invoices, client billing.
void register_reports(CommandTable& t);

}  // namespace bc::commands
