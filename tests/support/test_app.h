// Test doubles shared by the test binaries:
//   FixedClock     "now" that only moves when a test moves it;
//   SequentialIds  version-4 identifiers ...-000000000001, -2, ... in order;
//   TempDir        a fresh directory, removed with everything in it;
//   TestApp        an AppState over a temporary brindlecove.db set up as a
//                  start sets it up (db::init, seed, stored times repaired),
//                  with the two switch flags registered, plus direct SQL
//                  helpers and calls through the real command table.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "util/clock.h"
#include "dispatch/command.h"
#include "util/events.h"
#include "util/ids.h"

namespace bc::test {

class FixedClock final : public Clock {
 public:
  // Starts at 2024-05-01T09:00:00.000Z.
  FixedClock();
  TimePoint now() const override { return t_; }
  // Any RFC 3339 text.
  void set(std::string_view rfc3339);
  void advance(std::chrono::milliseconds d) { t_ += d; }

 private:
  TimePoint t_;
};

class SequentialIds final : public IdSource {
 public:
  std::string new_id() override { return nth(++issued_); }
  // The identifier new_id gives as its n-th answer (from 1).
  static std::string nth(uint64_t n);
  uint64_t issued() const { return issued_; }

 private:
  uint64_t issued_ = 0;
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct TestAppOptions {
  bool seed = false;          // insert the default project "General"
  bool auto_tracking = false; // initial flag values
  bool domain_detail = false;
  const char* sqlite_vfs = nullptr;  // e.g. a SkewedSqliteClock's
};

class TestApp {
 public:
  explicit TestApp(TestAppOptions opt = {});
  ~TestApp();

  TempDir dir;
  FixedClock clock;
  SequentialIds ids;
  NullEvents events;
  AppState app;

  Db& db() { return *app.db; }
  std::filesystem::path db_path() const;

  // Direct SQL on the shared connection (under Db's lock).
  void exec(const std::string& sql);
  // The first column of the first row, or none when there is no row / NULL.
  std::optional<std::string> query_text(const std::string& sql);
  int64_t query_int(const std::string& sql);

  // Makes every later use of Db fail with the poisoned-lock text.
  void poison_db();

  // One call through the application's command table, arguments as JSON
  // text. A name not in the table answers the shell's not-found text.
  Answer call(std::string_view name, std::string_view args_json = "{}");
};

}  // namespace bc::test
