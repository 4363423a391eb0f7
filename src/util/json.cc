#include "util/json.h"

#include "util/text.h"

namespace bc {

std::string dump_compact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string dump_compact(const JsonArgs& value) {
  return value.dump(-1, ' ', false, JsonArgs::error_handler_t::replace);
}

}  // namespace bc

namespace bc {

std::string describe_found(const JsonArgs& v) {
  switch (v.type()) {
    case JsonArgs::value_t::null:
      return "null";
    case JsonArgs::value_t::boolean:
      return std::string("boolean ") + (v.get<bool>() ? "true" : "false");
    case JsonArgs::value_t::number_integer:
    case JsonArgs::value_t::number_unsigned:
      return "integer " + v.dump();
    case JsonArgs::value_t::number_float:
      return "floating point " + v.dump();
    case JsonArgs::value_t::string:
      return "string " + JsonArgs(quoted_input(v.get_ref<const std::string&>()))
                             .dump(-1, ' ', false, JsonArgs::error_handler_t::replace);
    case JsonArgs::value_t::array:
      return "a sequence";
    case JsonArgs::value_t::object:
      return "a map";
    default:
      return "a value";
  }
}

std::string invalid_type(const JsonArgs& found, std::string_view expected) {
  return "invalid type: " + describe_found(found) + ", expected " + std::string(expected);
}

}  // namespace bc
