#include "db/column_type.h"

#include <sqlite3.h>

#include <charconv>
#include <string>

#include "util/error.h"

namespace bc::sqlite {

namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

}  // namespace

void throw_column_type(const Stmt& s, int col) {
  const char* name = sqlite3_column_name(s.raw(), col);
  char index[16];
  char* end = std::to_chars(index, index + sizeof index, col).ptr;
  throw Error(std::string("Invalid column type ") + type_name(s.type(col)) + " at index: " +
              std::string(index, end) + ", name: " + (name ? name : ""));
}

}  // namespace bc::sqlite
