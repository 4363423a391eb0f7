// ImportResult: what an import added and passed over, shown by the interface.
#pragma once
#include <cstdint>
#include <string>

#include "util/json.h"

namespace bc::import {

struct ImportResult {
  uint64_t entries = 0;
  uint64_t projects_created = 0;
  uint64_t skipped = 0;
  std::string source;  // "CSV" or "calendar"
  bool operator==(const ImportResult&) const = default;
};

inline void to_json(Json& j, const ImportResult& r) {
  j = Json::object();
  j["entries"] = r.entries;
  j["projects_created"] = r.projects_created;
  j["skipped"] = r.skipped;
  j["source"] = r.source;
}

}  // namespace bc::import
