// Time zones named by files from elsewhere, such as an iCalendar TZID: IANA
// names ("Europe/Berlin") and Windows names ("W. Europe Standard Time"), as
// ICU's zone data knows them. The system's own zone stays with local_time.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "time/local_time.h"

namespace bc {

class NamedZone {
 public:
  // None for a name ICU does not know as a zone.
  static std::optional<NamedZone> find(std::string_view name);

  // The instant at which the zone shows the wall-clock reading: the earlier
  // one for a reading repeated when clocks go back, none for one skipped
  // when they go forward.
  std::optional<int64_t> resolve(const local::DateTime& wall) const;

  // Seconds east of UTC in force at the instant.
  int32_t offset_at(int64_t unix_sec) const;

 private:
  struct Impl;
  explicit NamedZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

}  // namespace bc
