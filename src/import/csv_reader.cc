#include "import/csv_reader.h"

namespace bc::import {

CsvReader::CsvReader(std::string_view text) : s_(text) {
  if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
}

bool CsvReader::next(std::vector<std::string>& fields) {
  const size_t n = s_.size();
  for (;;) {
    if (i_ >= n) return false;
    // Empty line: nothing between two terminators.
    if (s_[i_] == '\n') {
      ++i_;
      continue;
    }
    if (s_[i_] == '\r') {
      i_ += (i_ + 1 < n && s_[i_ + 1] == '\n') ? 2 : 1;
      continue;
    }
    break;
  }

  size_t count = 0;
  auto field = [&]() -> std::string& {
    if (count == fields.size()) fields.emplace_back();
    std::string& f = fields[count++];
    f.clear();
    return f;
  };

  for (;;) {
    std::string& f = field();
    if (i_ < n && s_[i_] == '"') {
      ++i_;
      for (;;) {
        size_t q = s_.find('"', i_);
        if (q == std::string_view::npos) {
          f.append(s_.substr(i_));
          i_ = n;
          break;
        }
        f.append(s_.substr(i_, q - i_));
        i_ = q + 1;
        if (i_ < n && s_[i_] == '"') {
          f += '"';
          ++i_;
          continue;
        }
        break;
      }
    }
    // Unquoted text, or what follows a closing quote: taken as written.
    size_t stop = s_.find_first_of(",\r\n", i_);
    if (stop == std::string_view::npos) stop = n;
    f.append(s_.substr(i_, stop - i_));
    i_ = stop;
    if (i_ < n && s_[i_] == ',') {
      ++i_;
      continue;
    }
    if (i_ < n) i_ += (s_[i_] == '\r' && i_ + 1 < n && s_[i_ + 1] == '\n') ? 2 : 1;
    break;
  }
  fields.resize(count);
  return true;
}

}  // namespace bc::import
