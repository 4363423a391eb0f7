// CSV records as spreadsheets and time trackers write them: "," between
// fields, double quotes around fields holding commas, quotes or line breaks,
// "" for a quote inside them, records ended by LF, CR LF or CR.
//
// Written by hand because the import fixes a dialect the libraries do not
// give as is: fields are never trimmed, a UTF-8 byte-order mark is skipped
// only at the very start, empty lines are skipped, records may have any
// number of fields, and nothing is an error (an unterminated quote runs to
// the end of the text). Line breaks inside quotes are kept as written.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bc::import {

class CsvReader {
 public:
  explicit CsvReader(std::string_view text);
  // The next record into fields (its old contents replaced); false at the end.
  bool next(std::vector<std::string>& fields);

 private:
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace bc::import
