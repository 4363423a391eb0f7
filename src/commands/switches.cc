#include "commands/switches.h"

#include "db/schema.h"

namespace bc::commands {

namespace {

void set_switch(Db& db, const char* key, std::atomic<bool>& flag, bool enabled) {
  db.with([&](sqlite::Conn& c) { db::set_meta(c, key, enabled ? "on" : "off"); });
  flag.store(enabled, std::memory_order_relaxed);
}

}  // namespace

void set_auto_tracking(Db& db, std::atomic<bool>& flag, bool enabled) {
  set_switch(db, "auto_tracking", flag, enabled);
}

void set_browser_detail(Db& db, std::atomic<bool>& flag, bool enabled) {
  set_switch(db, "browser_detail", flag, enabled);
}

}  // namespace bc::commands
