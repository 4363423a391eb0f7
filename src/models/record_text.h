// Compact JSON text of the records the long lists return, written straight
// into a string: byte for byte what dump_compact(Json(record)) gives (keys in
// field order, none as null, non-finite numbers as null, invalid UTF-8 as
// U+FFFD), without building a JSON value per record first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "models/records.h"

namespace bc {

void append_json(std::string& out, const Project& r);
void append_json(std::string& out, const TimeEntry& r);
void append_json(std::string& out, const ActivitySegment& r);
void append_json(std::string& out, const AssignmentRule& r);

void append_json(std::string& out, const std::vector<Project>& list);
void append_json(std::string& out, const std::vector<TimeEntry>& list);
void append_json(std::string& out, const std::vector<ActivitySegment>& list);
void append_json(std::string& out, const std::vector<AssignmentRule>& list);

// The pieces: a quoted, escaped text and a number.
void append_json_string(std::string& out, std::string_view text);
void append_json_number(std::string& out, double value);

// The whole text of one record or list.
template <class R>
std::string json_text(const R& r) {
  std::string out;
  append_json(out, r);
  return out;
}

}  // namespace bc
