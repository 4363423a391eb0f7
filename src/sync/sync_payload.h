// The device file's plaintext: one SyncPayload, the writer's projects,
// entries, rules and tombstones. Written compact with keys in field order;
// read strictly (object or array form per record, unknown keys dropped,
// repeated keys, wrong kinds and trailing text refused), all or nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/records.h"
#include "models/strict_reader.h"

namespace bc::sync {

struct SProject {
  std::string id;
  std::string name;
  OptText client;
  std::string color;
  OptNum hourly_rate;
  strict::ThreeState<double> budget_hours;       // absent, null or a number
  strict::ThreeState<std::string> budget_period; // absent, null or a text
  bool archived = false;
  std::string created_at;
  std::string updated_at;
  bool operator==(const SProject&) const = default;
};

struct SEntry {
  std::string id;
  OptText project_id;
  std::string description;
  std::string start;
  OptText end;
  std::optional<bool> billable;
  OptText tags;
  std::string created_at;
  std::string updated_at;
  bool operator==(const SEntry&) const = default;
};

struct SRule {
  std::string id;
  std::string match_type;
  std::string pattern;
  std::string project_id;
  std::string created_at;
  std::string updated_at;
  bool operator==(const SRule&) const = default;
};

struct STomb {
  std::string entity;
  std::string id;
  std::string deleted_at;
  bool operator==(const STomb&) const = default;
};

inline constexpr uint32_t kPayloadVersion = 1;

struct SyncPayload {
  uint32_t version = 0;
  std::string device;
  std::vector<SProject> projects;
  std::vector<SEntry> entries;
  std::vector<SRule> rules;
  std::vector<STomb> tombstones;
  bool operator==(const SyncPayload&) const = default;
};

// Throws RecordError with the reader's message; there is no partial result.
// The version is not judged here.
SyncPayload read_payload(std::string_view text);

// Every row of the four tables and meta device_id ("" when missing), with
// version 1. The caller holds Db. Throws Error with the database's text.
SyncPayload collect_payload(sqlite::Conn& c);

// Compact JSON, keys in field order, non-ASCII written as itself (invalid
// UTF-8 as U+FFFD), non-finite numbers as null.
std::string write_payload(const SyncPayload& p);

}  // namespace bc::sync
