#include "import/ics_reader.h"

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
    std::string name = upper_ascii(head.substr(0, head.find(';')));
    if (name == "SUMMARY")
      ev.summary = std::string(value);
    else if (name == "DTSTART")
      ev.start = ics_dt(value);
    else if (name == "DTEND")
      ev.end = ics_dt(value);
  }
  return events;
}

}  // namespace bc::import
