// JSON values of the core.
//   Json     keeps insertion order: every result and written record uses it,
//            so keys come out in field order.
//   JsonArgs keeps members sorted by key: command arguments are parsed into it,
//            and record readers examine members in that order.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace bc {

using Json = nlohmann::ordered_json;
using JsonArgs = nlohmann::json;

// Compact text with no whitespace. Bytes that are not UTF-8 are written as
// U+FFFD, so one damaged text read back from the database cannot fail a list.
std::string dump_compact(const Json& value);
std::string dump_compact(const JsonArgs& value);

// Optional values as JSON: none becomes null.
template <class T>
Json json_opt(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

}  // namespace bc

namespace bc {
// How a reader names a JSON value it did not expect, inside
// "invalid type: <found>, expected <what>": null, boolean true, integer 7,
// floating point 1.5, string "abc", a sequence, a map.
std::string describe_found(const JsonArgs& v);
std::string invalid_type(const JsonArgs& found, std::string_view expected);
}  // namespace bc
