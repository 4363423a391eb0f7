// The display-free steps of start-up, shared by the desktop shell and the
// bc_invoke harness: resolve the directories, open, set up and seed the
// database, repair its stored times, read the two switches and register Db.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>

#include "app/app_state.h"

namespace bc {

// $XDG_DATA_HOME (or ~/.local/share) and $XDG_CACHE_HOME (or ~/.cache),
// each followed by "com.brindlecove.app". Throws Error when no home is known.
Paths resolve_paths();

inline constexpr const char* kDbFileName = "brindlecove.db";

// A fatal start-up failure: what to print, then exit.
struct StartupError {
  std::string fixed;   // "failed to open database", ...
  std::string detail;  // the underlying error
  std::string line() const { return fixed + ": " + detail; }
};

// Runs the steps; returns false and fills err on the first fatal failure. A
// full disk is named as the disk holding the data folder. The data and cache
// folders are made (or narrowed to) 0700 and the database files 0600 first;
// a mode that cannot be narrowed is one line on `diag`.
bool open_store(AppState& app, StartupError& err, std::ostream& diag);

}  // namespace bc
