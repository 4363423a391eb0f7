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

// The lists in document order, each after the version.
constexpr int kLists = static_cast<int>(field_count<BackupData>()) - 1;
std::string_view list_label(int k) { return compact_labels<BackupData>()[static_cast<size_t>(k) + 1]; }

}  // namespace

struct BackupWriter::Impl {
  rapidjson::StringBuffer out;
  rapidjson::StringBuffer esc;  // one escaped text
  rapidjson::Writer<rapidjson::StringBuffer> esc_writer{esc};
  size_t room = 0;  // free bytes ahead of the text
  int list = -1;    // the open list, from 0 (projects)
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
      if (list < kLists) {
        put(list_label(list));
        put("[");
      }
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

  // The value writers of write_compact (models/record_fields.h).
  void raw(std::string_view s) { put(s); }
  void value(const std::string& s) { str(s); }
  void value(const OptText& s) { opt_str(s); }
  void value(const OptNum& d) { opt_num(d); }
  void value(bool b) { flag(b); }
  template <class R>
  void record(int k, const R& r) {
    element(k);
    write_compact(*this, r);
    maybe_drain();
  }
};

BackupWriter::BackupWriter(size_t room_before) : impl_(std::make_unique<Impl>()) {
  impl_->room = room_before;
  impl_->zeros(room_before);
  impl_->put(compact_labels<BackupData>()[0] + std::to_string(kBackupVersion));
}

BackupWriter::BackupWriter(std::function<void(std::span<char>)> drain, size_t piece)
    : impl_(std::make_unique<Impl>()) {
  impl_->drain = std::move(drain);
  impl_->piece = piece;
  impl_->out.Reserve(piece + piece / 4);
  impl_->put(compact_labels<BackupData>()[0] + std::to_string(kBackupVersion));
}

BackupWriter::~BackupWriter() = default;

void BackupWriter::project(const Project& r) { impl_->record(0, r); }
void BackupWriter::entry(const TimeEntry& r) { impl_->record(1, r); }
void BackupWriter::activity(const ActivitySegment& r) { impl_->record(2, r); }
void BackupWriter::rule(const AssignmentRule& r) { impl_->record(3, r); }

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
  impl_->element(kLists);
  impl_->put("}");
  return std::string_view(impl_->out.GetString(), impl_->out.GetSize()).substr(impl_->room);
}

void BackupWriter::finish_drained() {
  impl_->element(kLists);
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
