#include "import/csv_reader.h"

#include <gtest/gtest.h>

namespace bc::import {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records read_all(std::string_view text) {
  CsvReader r(text);
  Records out;
  std::vector<std::string> rec;
  while (r.next(rec)) out.push_back(rec);
  return out;
}

TEST(CsvReader, Dialect) {
  struct Case {
    const char* name;
    std::string_view in;
    Records want;
  } cases[] = {
      {"lf", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"lone cr", "a,b\r1,2", {{"a", "b"}, {"1", "2"}}},
      {"bom at start only", "\xEF\xBB\xBF" "a\n\xEF\xBB\xBF" "b\n", {{"a"}, {"\xEF\xBB\xBF" "b"}}},
      {"quoted comma and quote", "\"x, \"\"y\"\"\",z\n", {{"x, \"y\"", "z"}}},
      {"quoted line breaks kept", "\"one\r\ntwo\nthree\",4\n", {{"one\r\ntwo\nthree", "4"}}},
      {"no trimming", " a , \"b\" \n", {{" a ", " \"b\" "}}},
      {"text after closing quote", "\"ab\"cd,e\n", {{"abcd", "e"}}},
      {"quote inside unquoted field", "a\"b,c\n", {{"a\"b", "c"}}},
      {"empty lines skipped", "a\n\n\r\n\r\nb\n", {{"a"}, {"b"}}},
      {"blank and comma lines are records", " \n,\n", {{" "}, {"", ""}}},
      {"quoted empty is a record", "\"\"\n", {{""}}},
      {"trailing comma", "a,\n", {{"a", ""}}},
      {"ragged rows", "a,b,c\n1\n1,2,3,4\n", {{"a", "b", "c"}, {"1"}, {"1", "2", "3", "4"}}},
      {"unterminated quote runs to the end", "a,\"b\nc", {{"a", "b\nc"}}},
      {"no final line break", "a,b", {{"a", "b"}}},
      {"empty", "", {}},
      {"semicolons are not separators", "a;b\n", {{"a;b"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_all(c.in), c.want) << c.name;
}

}  // namespace
}  // namespace bc::import
