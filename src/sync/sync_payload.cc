#include "sync/sync_payload.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>

#include "db/schema.h"
#include "models/record_schemas.h"
#include "util/text.h"

namespace bc::sync {
namespace {

// Streams the document instead of building a tree: a payload can hold
// hundreds of thousands of rows. RapidJSON gives the escaping; numbers go
// through std::to_chars (shortest text that reads back to the same double).
class Out {
 public:
  void value(const std::string& s) {
    if (is_utf8(s)) {
      w_.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    } else {
      std::string fixed = utf8_lossy(s);
      w_.String(fixed.data(), static_cast<rapidjson::SizeType>(fixed.size()));
    }
  }
  void value(const OptText& s) {
    if (s) value(*s); else w_.Null();
  }
  void value(const OptNum& v) {
    if (!v || !std::isfinite(*v)) {
      w_.Null();
      return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, *v);
    w_.RawValue(buf, static_cast<size_t>(r.ptr - buf), rapidjson::kNumberType);
  }
  void value(bool b) { w_.Bool(b); }
  void value(const std::optional<bool>& b) {
    if (b) w_.Bool(*b); else w_.Null();
  }
  void value(uint32_t v) { w_.Uint(v); }
  // The writer always sends a budget key, null for none.
  template <class V>
  void value(const strict::ThreeState<V>& v) {
    value(v.value_or(std::nullopt));
  }
  template <class R>
  void value(const std::vector<R>& list) {
    w_.StartArray();
    for (const R& r : list) value(r);
    w_.EndArray();
  }
  template <class R>
    requires requires { Fields<R>::list; }
  void value(const R& r) {
    w_.StartObject();
    for_each_field<R>([&](const auto& f) {
      w_.Key(f.key.data(), static_cast<rapidjson::SizeType>(f.key.size()));
      value(r.*f.member);
    });
    w_.EndObject();
  }
  std::string take() { return std::string(buf_.GetString(), buf_.GetSize()); }

 private:
  rapidjson::StringBuffer buf_;
  rapidjson::Writer<rapidjson::StringBuffer> w_{buf_};
};

// Row reading as SQLite converts: a damaged value becomes text or a number
// rather than failing the pass.
void column(const sqlite::Stmt& s, int i, std::string& v) { v = s.text(i); }
void column(const sqlite::Stmt& s, int i, OptText& v) { v = s.opt_text(i); }
void column(const sqlite::Stmt& s, int i, OptNum& v) { v = s.opt_real(i); }
void column(const sqlite::Stmt& s, int i, bool& v) { v = s.int64(i) != 0; }
void column(const sqlite::Stmt& s, int i, std::optional<bool>& v) { v = s.int64(i) != 0; }
void column(const sqlite::Stmt& s, int i, strict::ThreeState<double>& v) { v.emplace(s.opt_real(i)); }
void column(const sqlite::Stmt& s, int i, strict::ThreeState<std::string>& v) {
  v.emplace(s.opt_text(i));
}

// Every row of the table, R's columns with updated_at last (created_at when
// it has none).
template <class R, class S>
void collect(sqlite::Conn& c, const char* table, std::vector<S>& out) {
  sqlite::Stmt s(c, "SELECT " + column_list<R>() + ", COALESCE(updated_at, created_at) FROM " +
                        table);
  while (s.step()) {
    S& r = out.emplace_back();
    int i = 0;
    for_each_field<S>([&](const auto& f) { column(s, i++, r.*f.member); });
  }
}

}  // namespace

SyncPayload read_payload(std::string_view text) {
  return strict::read_document(text, schema_of<SyncPayload>());
}

SyncPayload collect_payload(sqlite::Conn& c) {
  SyncPayload p;
  p.version = kPayloadVersion;
  p.device = db::get_meta(c, "device_id").value_or("");
  collect<Project>(c, "projects", p.projects);
  collect<TimeEntry>(c, "time_entries", p.entries);
  collect<AssignmentRule>(c, "assignment_rules", p.rules);
  sqlite::Stmt tombs(c, "SELECT " + column_list<STomb>() + " FROM tombstones");
  while (tombs.step()) p.tombstones.push_back({tombs.text(0), tombs.text(1), tombs.text(2)});
  return p;
}

std::string write_payload(const SyncPayload& p) {
  Out o;
  o.value(p);
  return o.take();
}

}  // namespace bc::sync
