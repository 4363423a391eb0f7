// The backup's JSON text, written straight into one growing buffer. A backup
// holds hundreds of thousands of records: building a value tree per record,
// or even RapidJSON's byte-at-a-time writer, costs several times the reading
// of the rows, so the fixed shapes are written here and the library is used
// only for the buffer and for texts that need escaping.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>

#include "backup/backup_data.h"
#include "util/text.h"

namespace bc::backup {
namespace {

// Most texts need no escape and are ASCII: they go out in one copy. The
// check looks at eight bytes at a time; it runs over every byte of a backup.
bool plain_ascii(std::string_view s) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  auto has_zero = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    // Any byte >= 0x80, < 0x20 (exact once no high bit is set), '"' or '\\'.
    uint64_t bad = (w & kHigh) | ((w - 0x20 * kOnes) & ~w & kHigh) | has_zero(w ^ ('"' * kOnes)) |
          has_zero(w ^ ('\\' * kOnes));
    if (bad) return false;
  }
  for (; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80 || c < 0x20 || c == '"' || c == '\\') return false;
  }
  return true;
}

const char* const kListKeys[] = {",\"projects\":[", ",\"entries\":[", ",\"activity\":[",
                                 ",\"rules\":[", ",\"meta\":["};

}  // namespace

struct BackupWriter::Impl {
  rapidjson::StringBuffer out;
  rapidjson::StringBuffer esc;  // one escaped text
  rapidjson::Writer<rapidjson::StringBuffer> esc_writer{esc};
  size_t room = 0;  // free bytes ahead of the text
  int list = -1;    // index into kListKeys of the open list
  bool first = true;
  std::function<void(std::span<char>)> drain;
  size_t piece = 0;

  // After each record: a full piece goes on, and its room is written again.
  void maybe_drain() {
    if (!drain || out.GetSize() < piece) return;
    drain({const_cast<char*>(out.GetString()), out.GetSize()});
    out.Clear();
  }

  void put(std::string_view s) {
    if (!s.empty()) std::memcpy(out.Push(s.size()), s.data(), s.size());
  }
  // Push(0) on an empty buffer gives a null pointer, which memset must not see.
  void zeros(size_t n) {
    if (n > 0) std::memset(out.Push(n), 0, n);
  }

  // Moves on to list k, opening (empty) every list before it, and starts
  // one element of it.
  void element(int k) {
    while (list < k) {
      if (list >= 0) put("]");
      ++list;
      if (list < 5) put(kListKeys[list]);
      first = true;
    }
    if (!first) put(",");
    first = false;
  }

  void str(std::string_view s) {
    if (plain_ascii(s)) {
      char* d = out.Push(s.size() + 2);
      d[0] = '"';
      std::memcpy(d + 1, s.data(), s.size());
      d[s.size() + 1] = '"';
      return;
    }
    std::string fixed;
    if (!is_utf8(s)) s = fixed = utf8_lossy(s);
    esc.Clear();
    esc_writer.Reset(esc);
    esc_writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    put({esc.GetString(), esc.GetSize()});
  }
  void opt_str(const OptText& s) {
    if (s) str(*s);
    else put("null");
  }
  void num(double d) {
    if (!std::isfinite(d)) return put("null");
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    put({buf, static_cast<size_t>(r.ptr - buf)});
  }
  void opt_num(const OptNum& d) {
    if (d) num(*d);
    else put("null");
  }
  void flag(bool b) { put(b ? "true" : "false"); }
};

BackupWriter::BackupWriter(size_t room_before) : impl_(std::make_unique<Impl>()) {
  impl_->room = room_before;
  impl_->zeros(room_before);
  impl_->put("{\"version\":" + std::to_string(kBackupVersion));
}

BackupWriter::BackupWriter(std::function<void(std::span<char>)> drain, size_t piece)
    : impl_(std::make_unique<Impl>()) {
  impl_->drain = std::move(drain);
  impl_->piece = piece;
  impl_->out.Reserve(piece + piece / 4);
  impl_->put("{\"version\":" + std::to_string(kBackupVersion));
}

BackupWriter::~BackupWriter() = default;

void BackupWriter::project(const Project& r) {
  Impl& m = *impl_;
  m.element(0);
  m.put("{\"id\":");
  m.str(r.id);
  m.put(",\"name\":");
  m.str(r.name);
  m.put(",\"client\":");
  m.opt_str(r.client);
  m.put(",\"color\":");
  m.str(r.color);
  m.put(",\"hourly_rate\":");
  m.opt_num(r.hourly_rate);
  m.put(",\"budget_hours\":");
  m.opt_num(r.budget_hours);
  m.put(",\"budget_period\":");
  m.opt_str(r.budget_period);
  m.put(",\"archived\":");
  m.flag(r.archived);
  m.put(",\"created_at\":");
  m.str(r.created_at);
  m.put("}");
  m.maybe_drain();
}

void BackupWriter::entry(const TimeEntry& r) {
  Impl& m = *impl_;
  m.element(1);
  m.put("{\"id\":");
  m.str(r.id);
  m.put(",\"project_id\":");
  m.opt_str(r.project_id);
  m.put(",\"description\":");
  m.str(r.description);
  m.put(",\"start\":");
  m.str(r.start);
  m.put(",\"end\":");
  m.opt_str(r.end);
  m.put(",\"billable\":");
  m.flag(r.billable);
  m.put(",\"tags\":");
  m.str(r.tags);
  m.put(",\"created_at\":");
  m.str(r.created_at);
  m.put("}");
  m.maybe_drain();
}

void BackupWriter::activity(const ActivitySegment& r) {
  Impl& m = *impl_;
  m.element(2);
  m.put("{\"id\":");
  m.str(r.id);
  m.put(",\"app\":");
  m.str(r.app);
  m.put(",\"detail\":");
  m.opt_str(r.detail);
  m.put(",\"start\":");
  m.str(r.start);
  m.put(",\"end\":");
  m.str(r.end);
  m.put(",\"created_at\":");
  m.str(r.created_at);
  m.put("}");
  m.maybe_drain();
}

void BackupWriter::rule(const AssignmentRule& r) {
  Impl& m = *impl_;
  m.element(3);
  m.put("{\"id\":");
  m.str(r.id);
  m.put(",\"match_type\":");
  m.str(r.match_type);
  m.put(",\"pattern\":");
  m.str(r.pattern);
  m.put(",\"project_id\":");
  m.str(r.project_id);
  m.put(",\"created_at\":");
  m.str(r.created_at);
  m.put("}");
  m.maybe_drain();
}

void BackupWriter::meta(const MetaPair& r) {
  Impl& m = *impl_;
  m.element(4);
  m.put("[");
  m.str(r.first);
  m.put(",");
  m.str(r.second);
  m.put("]");
  m.maybe_drain();
}

std::string_view BackupWriter::finish() {
  impl_->element(5);
  impl_->put("}");
  return std::string_view(impl_->out.GetString(), impl_->out.GetSize()).substr(impl_->room);
}

void BackupWriter::finish_drained() {
  impl_->element(5);
  impl_->put("}");
  if (impl_->out.GetSize() > 0) impl_->drain({const_cast<char*>(impl_->out.GetString()), impl_->out.GetSize()});
  impl_->out.Clear();
}

std::span<char> BackupWriter::finish_sealable(size_t room_after) {
  finish();
  impl_->zeros(room_after);
  // The buffer is the writer's own, so it may be written in place.
  char* base = const_cast<char*>(impl_->out.GetString());
  return {base, impl_->out.GetSize()};
}

}  // namespace bc::backup
