// Placeholder until the schema lands.
#include "db/schema.h"
namespace bc::db {
void init(sqlite::Conn&) {}
void seed_if_empty(sqlite::Conn&) {}
std::optional<std::string> get_meta(sqlite::Conn&, const std::string&) { return std::nullopt; }
void set_meta(sqlite::Conn&, const std::string&, const std::string&) {}
bool column_exists(sqlite::Conn&, const std::string&, const std::string&) { return false; }
bool meta_switch(sqlite::Conn& c, const std::string& key) { return get_meta(c, key) == "on"; }
}  // namespace bc::db
