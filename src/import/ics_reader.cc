#include "import/ics_reader.h"

#include <map>

#include "util/error.h"
#include "util/text.h"

namespace bc::import {

namespace {

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The first ":" outside double quotes: quoted parameter values (Outlook's
// TZID="(UTC+01:00) Amsterdam, ...") may hold colons.
size_t value_colon(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"')
      quoted = !quoted;
    else if (line[i] == ':' && !quoted)
      return i;
  }
  return std::string_view::npos;
}

// The TZID parameter of a property's name part ("DTSTART;TZID=...").
// Parameters are split at ";" outside double quotes; a quoted value loses
// its quotes.
std::string_view tzid_of(std::string_view head) {
  size_t pos = 0;
  while (pos < head.size()) {
    bool quoted = false;
    size_t end = pos;
    for (; end < head.size(); ++end) {
      if (head[end] == '"') quoted = !quoted;
      else if (head[end] == ';' && !quoted) break;
    }
    std::string_view param = head.substr(pos, end - pos);
    pos = end + 1;
    size_t eq = param.find('=');
    if (eq == std::string_view::npos || upper_ascii(param.substr(0, eq)) != "TZID") continue;
    std::string_view v = param.substr(eq + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}

// Zones looked up once per file: most events of a file name the same one.
class ZoneCache {
 public:
  const NamedZone* find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = zones_.find(name);
    if (it == zones_.end()) it = zones_.emplace(std::string(name), NamedZone::find(name)).first;
    return it->second ? &*it->second : nullptr;
  }

 private:
  std::map<std::string, std::optional<NamedZone>, std::less<>> zones_;
};

}  // namespace

std::string unfold(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t lf = bytes.find('\n', pos);
    size_t stop = lf == std::string_view::npos ? bytes.size() : lf;
    std::string_view line = bytes.substr(pos, stop - pos);
    pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!out.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      out.pop_back();  // the last line's "\n"
      out.append(line.substr(1));
    } else {
      out.append(line);
    }
    out += '\n';
  }
  return out;
}

std::vector<IcsEvent> read_ics_events(std::string_view bytes) {
  const std::string text = unfold(bytes);
  if (!is_utf8(text)) throw Error(kNotUtf8);

  std::vector<IcsEvent> events;
  ZoneCache zones;
  bool open = false;
  IcsEvent ev;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    std::string_view line(text.data() + pos, lf - pos);
    pos = lf + 1;
    if (line == "BEGIN:VEVENT") {
      open = true;
      ev = IcsEvent{};
      continue;
    }
    if (line == "END:VEVENT") {
      if (open) events.push_back(std::move(ev));
      open = false;
      continue;
    }
    if (!open) continue;
    size_t colon = value_colon(line);
    if (colon == std::string_view::npos) continue;
    std::string_view head = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    size_t semi = head.find(';');
    std::string name = upper_ascii(head.substr(0, semi));
    std::string_view params = semi == std::string_view::npos ? std::string_view() : head.substr(semi + 1);
    if (name == "SUMMARY")
      ev.summary = std::string(value);
    else if (name == "DTSTART")
      ev.start = ics_dt(value, zones.find(tzid_of(params)));
    else if (name == "DTEND")
      ev.end = ics_dt(value, zones.find(tzid_of(params)));
  }
  return events;
}

}  // namespace bc::import
