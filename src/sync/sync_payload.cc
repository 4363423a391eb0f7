#include "sync/sync_payload.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>

#include "db/schema.h"
#include "util/text.h"

namespace bc::sync {
namespace {

const strict::Schema<SProject>& sproject_schema() {
  static const strict::Schema<SProject> s(
      "SProject", {
                      strict::text("id", &SProject::id),
                      strict::text("name", &SProject::name),
                      strict::text_or_null("client", &SProject::client),
                      strict::text("color", &SProject::color),
                      strict::number_or_null("hourly_rate", &SProject::hourly_rate),
                      strict::three_state_number("budget_hours", &SProject::budget_hours),
                      strict::three_state_text("budget_period", &SProject::budget_period),
                      strict::boolean("archived", &SProject::archived),
                      strict::text("created_at", &SProject::created_at),
                      strict::text("updated_at", &SProject::updated_at),
                  });
  return s;
}

const strict::Schema<SEntry>& sentry_schema() {
  static const strict::Schema<SEntry> s(
      "SEntry", {
                    strict::text("id", &SEntry::id),
                    strict::text_or_null("project_id", &SEntry::project_id),
                    strict::text("description", &SEntry::description),
                    strict::text("start", &SEntry::start),
                    strict::text_or_null("end", &SEntry::end),
                    strict::boolean_or_null("billable", &SEntry::billable),
                    strict::text_or_null("tags", &SEntry::tags),
                    strict::text("created_at", &SEntry::created_at),
                    strict::text("updated_at", &SEntry::updated_at),
                });
  return s;
}

const strict::Schema<SRule>& srule_schema() {
  static const strict::Schema<SRule> s("SRule", {
                                                    strict::text("id", &SRule::id),
                                                    strict::text("match_type", &SRule::match_type),
                                                    strict::text("pattern", &SRule::pattern),
                                                    strict::text("project_id", &SRule::project_id),
                                                    strict::text("created_at", &SRule::created_at),
                                                    strict::text("updated_at", &SRule::updated_at),
                                                });
  return s;
}

const strict::Schema<STomb>& stomb_schema() {
  static const strict::Schema<STomb> s("STomb", {
                                                    strict::text("entity", &STomb::entity),
                                                    strict::text("id", &STomb::id),
                                                    strict::text("deleted_at", &STomb::deleted_at),
                                                });
  return s;
}

const strict::Schema<SyncPayload>& payload_schema() {
  static const strict::Schema<SyncPayload> s(
      "SyncPayload", {
                         strict::version("version", &SyncPayload::version),
                         strict::text("device", &SyncPayload::device),
                         strict::list("projects", &SyncPayload::projects, sproject_schema()),
                         strict::list("entries", &SyncPayload::entries, sentry_schema()),
                         strict::list("rules", &SyncPayload::rules, srule_schema()),
                         strict::list("tombstones", &SyncPayload::tombstones, stomb_schema()),
                     });
  return s;
}

// Streams the document instead of building a tree: a payload can hold
// hundreds of thousands of rows. RapidJSON gives the escaping; numbers go
// through std::to_chars (shortest text that reads back to the same double).
class Out {
 public:
  void key(const char* k) { w_.Key(k); }
  void text(const std::string& s) {
    if (is_utf8(s)) {
      w_.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    } else {
      std::string fixed = utf8_lossy(s);
      w_.String(fixed.data(), static_cast<rapidjson::SizeType>(fixed.size()));
    }
  }
  void opt_text(const OptText& s) {
    if (s) text(*s); else w_.Null();
  }
  void number(const OptNum& v) {
    if (!v || !std::isfinite(*v)) {
      w_.Null();
      return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, *v);
    w_.RawValue(buf, static_cast<size_t>(r.ptr - buf), rapidjson::kNumberType);
  }
  void boolean(bool b) { w_.Bool(b); }
  void opt_bool(const std::optional<bool>& b) {
    if (b) w_.Bool(*b); else w_.Null();
  }
  void uint(uint32_t v) { w_.Uint(v); }
  void begin_object() { w_.StartObject(); }
  void end_object() { w_.EndObject(); }
  void begin_array() { w_.StartArray(); }
  void end_array() { w_.EndArray(); }
  std::string take() { return std::string(buf_.GetString(), buf_.GetSize()); }

 private:
  rapidjson::StringBuffer buf_;
  rapidjson::Writer<rapidjson::StringBuffer> w_{buf_};
};

// A budget value as written: the writer always sends the key, null for none.
template <class V>
std::optional<V> flat(const strict::ThreeState<V>& v) {
  return v && *v ? std::optional<V>(**v) : std::nullopt;
}

}  // namespace

SyncPayload read_payload(std::string_view text) { return strict::read_document(text, payload_schema()); }

SyncPayload collect_payload(sqlite::Conn& c) {
  SyncPayload p;
  p.version = kPayloadVersion;
  p.device = db::get_meta(c, "device_id").value_or("");

  sqlite::Stmt projects(c,
                        "SELECT id, name, client, color, hourly_rate, budget_hours, budget_period, "
                        "archived, created_at, COALESCE(updated_at, created_at) FROM projects");
  while (projects.step()) {
    SProject& r = p.projects.emplace_back();
    r.id = projects.text(0);
    r.name = projects.text(1);
    r.client = projects.opt_text(2);
    r.color = projects.text(3);
    r.hourly_rate = projects.opt_real(4);
    r.budget_hours.emplace(projects.opt_real(5));
    r.budget_period.emplace(projects.opt_text(6));
    r.archived = projects.int64(7) != 0;
    r.created_at = projects.text(8);
    r.updated_at = projects.text(9);
  }

  sqlite::Stmt entries(c,
                       "SELECT id, project_id, description, start, end, billable, tags, created_at, "
                       "COALESCE(updated_at, created_at) FROM time_entries");
  while (entries.step()) {
    SEntry& r = p.entries.emplace_back();
    r.id = entries.text(0);
    r.project_id = entries.opt_text(1);
    r.description = entries.text(2);
    r.start = entries.text(3);
    r.end = entries.opt_text(4);
    r.billable = entries.int64(5) != 0;
    r.tags = entries.text(6);
    r.created_at = entries.text(7);
    r.updated_at = entries.text(8);
  }

  sqlite::Stmt rules(c,
                     "SELECT id, match_type, pattern, project_id, created_at, "
                     "COALESCE(updated_at, created_at) FROM assignment_rules");
  while (rules.step()) {
    p.rules.push_back({rules.text(0), rules.text(1), rules.text(2), rules.text(3), rules.text(4),
                       rules.text(5)});
  }

  sqlite::Stmt tombs(c, "SELECT entity, id, deleted_at FROM tombstones");
  while (tombs.step()) p.tombstones.push_back({tombs.text(0), tombs.text(1), tombs.text(2)});
  return p;
}

std::string write_payload(const SyncPayload& p) {
  Out o;
  o.begin_object();
  o.key("version");
  o.uint(p.version);
  o.key("device");
  o.text(p.device);

  o.key("projects");
  o.begin_array();
  for (const SProject& r : p.projects) {
    o.begin_object();
    o.key("id"); o.text(r.id);
    o.key("name"); o.text(r.name);
    o.key("client"); o.opt_text(r.client);
    o.key("color"); o.text(r.color);
    o.key("hourly_rate"); o.number(r.hourly_rate);
    o.key("budget_hours"); o.number(flat(r.budget_hours));
    o.key("budget_period"); o.opt_text(flat(r.budget_period));
    o.key("archived"); o.boolean(r.archived);
    o.key("created_at"); o.text(r.created_at);
    o.key("updated_at"); o.text(r.updated_at);
    o.end_object();
  }
  o.end_array();

  o.key("entries");
  o.begin_array();
  for (const SEntry& r : p.entries) {
    o.begin_object();
    o.key("id"); o.text(r.id);
    o.key("project_id"); o.opt_text(r.project_id);
    o.key("description"); o.text(r.description);
    o.key("start"); o.text(r.start);
    o.key("end"); o.opt_text(r.end);
    o.key("billable"); o.opt_bool(r.billable);
    o.key("tags"); o.opt_text(r.tags);
    o.key("created_at"); o.text(r.created_at);
    o.key("updated_at"); o.text(r.updated_at);
    o.end_object();
  }
  o.end_array();

  o.key("rules");
  o.begin_array();
  for (const SRule& r : p.rules) {
    o.begin_object();
    o.key("id"); o.text(r.id);
    o.key("match_type"); o.text(r.match_type);
    o.key("pattern"); o.text(r.pattern);
    o.key("project_id"); o.text(r.project_id);
    o.key("created_at"); o.text(r.created_at);
    o.key("updated_at"); o.text(r.updated_at);
    o.end_object();
  }
  o.end_array();

  o.key("tombstones");
  o.begin_array();
  for (const STomb& t : p.tombstones) {
    o.begin_object();
    o.key("entity"); o.text(t.entity);
    o.key("id"); o.text(t.id);
    o.key("deleted_at"); o.text(t.deleted_at);
    o.end_object();
  }
  o.end_array();
  o.end_object();
  return o.take();
}

}  // namespace bc::sync
