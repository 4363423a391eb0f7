// Assignment rules: an application name or a web domain tied to a project.
// They are only stored and listed here; the interface does the matching.
#pragma once
#include <string>
#include <vector>

#include "util/clock.h"
#include "util/ids.h"
#include "db/db_handle.h"
#include "models/records.h"

namespace bc::commands {

inline constexpr const char* kBadMatchType = "match_type must be 'app' or 'domain'";
inline constexpr const char* kPatternRequired = "pattern is required";

// Newest first.
std::vector<AssignmentRule> list_rules(Db& db);

// match_type must be exactly "app" or "domain" and the pattern, trimmed of
// white space, not empty; both are checked before Db is locked. A rule for the
// same (match type, pattern) keeps its id and created_at and only takes the
// new project. Returns the stored rule.
AssignmentRule create_rule(Db& db, const Clock& clock, IdSource& ids, const std::string& match_type,
                           const std::string& pattern, const std::string& project_id);

// No check that the rule existed.
void delete_rule(Db& db, const std::string& id);

}  // namespace bc::commands
