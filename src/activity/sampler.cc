#include "activity/sampler.h"

#include <thread>

#include "activity/sampler_core.h"
#include "activity/segment_writer.h"

namespace bc::activity {

namespace {

constexpr auto kTickEvery = std::chrono::seconds(5);

void run_sampler(const std::string& path, const Flag& tracking, const Flag& domains,
                 const ProbeFactory& make) {
  sqlite::Conn conn;
  try {
    conn = open_sampler_db(path);
  } catch (const Error&) {
    return;
  }
  SamplerProbes p = make();
  SystemClock clock;
  RandomIds ids;
  SegmentWriter writer(conn, ids);
  SamplerCore core({*p.front, *p.idle, *p.child, clock, *tracking, *domains}, writer);
  for (;;) {
    std::this_thread::sleep_for(kTickEvery);
    core.tick();
  }
}

}  // namespace

void start_sampler(const std::string& db_path, Flag tracking, Flag domains, ProbeFactory probes) {
  std::thread t(run_sampler, db_path, std::move(tracking), std::move(domains), std::move(probes));
  t.detach();
}

}  // namespace bc::activity
