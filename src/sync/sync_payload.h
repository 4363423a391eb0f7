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
#include "models/record_fields.h"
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

}  // namespace bc::sync

// The sync file's records are the records' JSON forms (models/record_fields.h)
// with these differences: each ends with "updated_at" (the row's updated_at,
// or created_at when it has none); an SProject's budget fields are absent,
// null or a value (a file without them leaves the local budget alone); an
// SEntry's "billable" and "tags" may be null or absent (the local value, or
// true and empty for a new row). Every field is read and written in this order.
namespace bc {

template <>
struct Fields<sync::SProject> {
  static constexpr std::string_view name = "SProject";
  static constexpr auto list = std::tuple{
      field("id", &sync::SProject::id),
      field("name", &sync::SProject::name),
      field("client", &sync::SProject::client),
      field("color", &sync::SProject::color),
      field("hourly_rate", &sync::SProject::hourly_rate),
      field("budget_hours", &sync::SProject::budget_hours),
      field("budget_period", &sync::SProject::budget_period),
      field("archived", &sync::SProject::archived),
      field("created_at", &sync::SProject::created_at),
      field("updated_at", &sync::SProject::updated_at),
  };
};

template <>
struct Fields<sync::SEntry> {
  static constexpr std::string_view name = "SEntry";
  static constexpr auto list = std::tuple{
      field("id", &sync::SEntry::id),
      field("project_id", &sync::SEntry::project_id),
      field("description", &sync::SEntry::description),
      field("start", &sync::SEntry::start),
      field("end", &sync::SEntry::end),
      field("billable", &sync::SEntry::billable),
      field("tags", &sync::SEntry::tags),
      field("created_at", &sync::SEntry::created_at),
      field("updated_at", &sync::SEntry::updated_at),
  };
};

template <>
struct Fields<sync::SRule> {
  static constexpr std::string_view name = "SRule";
  static constexpr auto list = std::tuple{
      field("id", &sync::SRule::id),
      field("match_type", &sync::SRule::match_type),
      field("pattern", &sync::SRule::pattern),
      field("project_id", &sync::SRule::project_id),
      field("created_at", &sync::SRule::created_at),
      field("updated_at", &sync::SRule::updated_at),
  };
};

template <>
struct Fields<sync::STomb> {
  static constexpr std::string_view name = "STomb";
  static constexpr auto list = std::tuple{
      field("entity", &sync::STomb::entity),
      field("id", &sync::STomb::id),
      field("deleted_at", &sync::STomb::deleted_at),
  };
};

template <>
struct Fields<sync::SyncPayload> {
  static constexpr std::string_view name = "SyncPayload";
  static constexpr auto list = std::tuple{
      field("version", &sync::SyncPayload::version),
      field("device", &sync::SyncPayload::device),
      field("projects", &sync::SyncPayload::projects),
      field("entries", &sync::SyncPayload::entries),
      field("rules", &sync::SyncPayload::rules),
      field("tombstones", &sync::SyncPayload::tombstones),
  };
};

namespace sync {

// S's keys are R's keys in the same order, then "updated_at".
template <class S, class R>
constexpr bool record_keys_then_updated_at() {
  auto s = keys_of<S>();
  auto r = keys_of<R>();
  if (s.size() != r.size() + 1 || s.back() != "updated_at") return false;
  for (size_t i = 0; i < r.size(); ++i)
    if (s[i] != r[i]) return false;
  return true;
}
static_assert(record_keys_then_updated_at<SProject, Project>());
static_assert(record_keys_then_updated_at<SEntry, TimeEntry>());
static_assert(record_keys_then_updated_at<SRule, AssignmentRule>());

}  // namespace sync
}  // namespace bc

namespace bc::sync {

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
