#include "models/record_text.h"

#include <cmath>

#include "models/record_fields.h"
#include "util/json.h"

namespace bc {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Bytes copied as they are: printable ASCII but the quote and the backslash.
struct PlainBytes {
  bool is[256] = {};
  constexpr PlainBytes() {
    for (int b = 0x20; b < 0x80; ++b) is[b] = b != '"' && b != '\\';
  }
};
constexpr PlainBytes kPlain;

// Length of the longest start of a well-formed UTF-8 sequence at s[i]
// (Unicode table 3-7), and whether it is complete.
size_t utf8_prefix(std::string_view s, size_t i, bool& complete) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t need;                   // continuation bytes after the lead
  unsigned char lo = 0x80, hi = 0xBF;  // range of the first of them
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    complete = false;
    return 0;
  }
  size_t n = 1;
  for (; n <= need && i + n < s.size(); ++n) {
    auto c = static_cast<unsigned char>(s[i + n]);
    if (c < lo || c > hi) break;
    lo = 0x80;
    hi = 0xBF;
  }
  complete = n == need + 1;
  return n;
}

void append_escape(std::string& out, unsigned char b) {
  switch (b) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      const char u[] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]};
      out.append(u, sizeof u);
    }
  }
}

// The value writers of write_compact (models/record_fields.h).
struct TextOut {
  std::string& out;
  void raw(std::string_view s) { out += s; }
  void value(const std::string& v) { append_json_string(out, v); }
  void value(const OptText& v) {
    if (v)
      append_json_string(out, *v);
    else
      out += "null";
  }
  void value(const OptNum& v) {
    if (v)
      append_json_number(out, *v);
    else
      out += "null";
  }
  void value(bool v) { out += v ? "true" : "false"; }
};

template <class R>
void write_text(std::string& out, const R& r) {
  TextOut o{out};
  write_compact(o, r);
}

template <class R>
void append_list(std::string& out, const std::vector<R>& list, size_t guess) {
  out.reserve(out.size() + 2 + list.size() * guess);
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    append_json(out, list[i]);
  }
  out += ']';
}

}  // namespace

// Invalid bytes are replaced the way the JSON library's writer does it (one
// U+FFFD for each longest start of a well-formed sequence, or for a lone
// byte), so a list reads the same whichever writer made it.
void append_json_string(std::string& out, std::string_view s) {
  out += '"';
  size_t done = 0;  // s[0, done) is written
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (kPlain.is[b]) {
      ++i;
      continue;
    }
    out.append(s.data() + done, i - done);
    if (b < 0x80) {
      append_escape(out, b);
      done = ++i;
      continue;
    }
    bool complete = false;
    size_t n = utf8_prefix(s, i, complete);
    if (complete) {
      out.append(s.data() + i, n);
    } else {
      out += kReplacement;
      if (n == 0) n = 1;
    }
    done = i += n;
  }
  out.append(s.data() + done, s.size() - done);
  out += '"';
}

// The JSON library's own float formatting (Grisu2, which is not always the
// shortest form std::to_chars gives), so the digits match its writer's.
void append_json_number(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<size_t>(end - buf));
}

void append_json(std::string& out, const Project& r) { write_text(out, r); }
void append_json(std::string& out, const TimeEntry& r) { write_text(out, r); }
void append_json(std::string& out, const ActivitySegment& r) { write_text(out, r); }
void append_json(std::string& out, const AssignmentRule& r) { write_text(out, r); }

// The size guesses only save regrowing the text.
void append_json(std::string& out, const std::vector<Project>& list) { append_list(out, list, 220); }
void append_json(std::string& out, const std::vector<TimeEntry>& list) {
  append_list(out, list, 256);
}
void append_json(std::string& out, const std::vector<ActivitySegment>& list) {
  append_list(out, list, 200);
}
void append_json(std::string& out, const std::vector<AssignmentRule>& list) {
  append_list(out, list, 180);
}

}  // namespace bc
