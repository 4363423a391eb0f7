#include "time/named_zone.h"

#include <unicode/timezone.h>
#include <unicode/ucal.h>
#include <unicode/unistr.h>

#include <array>
#include <string>
#include <utility>

namespace bc {

struct NamedZone::Impl {
  std::unique_ptr<icu::TimeZone> tz;
};

namespace {

constexpr int64_t kSecPerDay = 86400;

bool unknown(const icu::TimeZone& tz) {
  icu::UnicodeString id;
  tz.getID(id);
  return id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

}  // namespace

std::optional<NamedZone> NamedZone::find(std::string_view name) {
  if (name.empty()) return std::nullopt;
  icu::UnicodeString id = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  // ICU gives its "unknown" zone (GMT) for a name it does not know.
  std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(id));
  if (!tz || unknown(*tz)) {
    icu::UnicodeString iana;
    UErrorCode err = U_ZERO_ERROR;
    icu::TimeZone::getIDForWindowsID(id, nullptr, iana, err);
    if (U_FAILURE(err) || iana.isEmpty()) return std::nullopt;
    tz.reset(icu::TimeZone::createTimeZone(iana));
    if (!tz || unknown(*tz)) return std::nullopt;
  }
  auto impl = std::make_shared<Impl>();
  impl->tz = std::move(tz);
  return NamedZone(std::move(impl));
}

int32_t NamedZone::offset_at(int64_t unix_sec) const {
  int32_t raw = 0, dst = 0;
  UErrorCode err = U_ZERO_ERROR;
  impl_->tz->getOffset(static_cast<UDate>(unix_sec) * 1000.0, false, raw, dst, err);
  if (U_FAILURE(err)) return 0;
  return (raw + dst) / 1000;
}

std::optional<int64_t> NamedZone::resolve(const local::DateTime& wall) const {
  const int64_t w = local::days_from_civil(wall.date) * kSecPerDay + wall.hour * 3600 +
                    wall.minute * 60 + wall.second;
  // A zone changes its offset at most once within a day on either side, so
  // the offsets a day before and after are the only candidates.
  std::array<int64_t, 2> found{};
  int n = 0;
  for (int32_t o : {offset_at(w - kSecPerDay), offset_at(w + kSecPerDay)}) {
    int64_t t = w - o;
    if (offset_at(t) != o) continue;
    if (n == 1 && found[0] == t) continue;
    found[static_cast<size_t>(n++)] = t;
  }
  if (n == 0) return std::nullopt;
  if (n == 2 && found[1] < found[0]) return found[1];
  return found[0];
}

}  // namespace bc
