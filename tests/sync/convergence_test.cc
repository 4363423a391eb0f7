// Several installations sharing one folder, changed through the real
// commands and synced round-robin until a full round changes nothing. After
// that every database must hold the same projects, entries, rules and
// tombstones, with intact foreign keys, no id both live and deleted, and the
// latest change of every record kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "backup/container.h"
#include "sync/sync_payload.h"
#include "sync/sync_sim.h"
#include "support/file_text.h"
#include "time/timestamp.h"
#include "util/file_io.h"

namespace bc::test {
namespace {

constexpr const char* kPass = "correct horse battery";

// The latest version of one record: a row with its updated_at, or a deletion
// with its deleted_at.
struct Version {
  bool live = false;
  std::string time;
  std::string content;
};
using Key = std::pair<std::string, std::string>;  // (table, id)

std::map<Key, Version> versions(const SyncedState& s) {
  std::map<Key, Version> out;
  auto rows = [&](const char* table, const std::map<std::string, std::string>& m) {
    for (const auto& [id, row] : m) {
      Json j = Json::parse(row);
      out[{table, id}] = {true, j.back().is_string() ? j.back().get<std::string>() : "", row};
    }
  };
  for (const auto& [k, at] : s.tombstones) out[k] = {false, at, ""};
  rows("projects", s.projects);
  rows("time_entries", s.entries);
  rows("assignment_rules", s.rules);
  return out;
}

// Between concurrent changes the later time wins; at the same time a
// deletion wins. Two different records at the same time are a tie that any
// one outcome may settle, as long as every installation agrees.
bool supersedes(const Version& next, const Version& prev) {
  if (next.time != prev.time) return next.time > prev.time;
  return !next.live || prev.live;
}

bool same(const Version& a, const Version& b) {
  return a.live == b.live && a.time == b.time && a.content == b.content;
}

class Fleet {
 public:
  Fleet(unsigned n, uint32_t seed) : rng_(seed) {
    for (unsigned i = 0; i < n; ++i) installs_.push_back(std::make_unique<Install>(i + 1, folder_.path()));
  }

  size_t size() const { return installs_.size(); }
  Install& at(size_t i) { return *installs_[i]; }

  // Runs one command on installation i and records what it changed.
  Answer op(size_t i, std::string_view name, const Json& args) {
    std::map<Key, Version> before = versions(at(i).state());
    Answer a = at(i).call(name, args);
    std::map<Key, Version> after = versions(at(i).state());
    for (const auto& [k, v] : after) {
      auto b = before.find(k);
      if (b != before.end() && same(b->second, v)) continue;
      auto l = latest_.find(k);
      if (l == latest_.end()) {
        latest_[k] = v;
        continue;
      }
      // A change made where the latest version was already present follows
      // it, whatever the clocks say: it must win everywhere.
      if (b != before.end() && same(b->second, l->second)) {
        superseded_[k].insert(l->second.content);
        ties_.erase(k);
        latest_[k] = v;
      } else if (v.live && l->second.live && v.time == l->second.time) {
        ties_[k].insert(l->second.content);
        ties_[k].insert(v.content);
      } else if (supersedes(v, l->second)) {
        ties_.erase(k);
        latest_[k] = v;
      }
    }
    next_millisecond();
    return a;
  }

  void sync(size_t i) {
    Answer a = at(i).sync(kPass);
    ASSERT_TRUE(a.ok) << a.body;
    ++syncs_;
    next_millisecond();
  }

  // Round-robin until a whole round leaves every database as it was.
  // Returns the number of rounds, the quiet one included.
  int settle(int max_rounds) {
    std::vector<SyncedState> last;
    for (auto& in : installs_) last.push_back(in->state());
    for (int round = 1; round <= max_rounds; ++round) {
      for (size_t i = 0; i < size(); ++i) sync(i);
      bool changed = false;
      for (size_t i = 0; i < size(); ++i) {
        SyncedState now = at(i).state();
        if (!(now == last[i])) changed = true;
        last[i] = std::move(now);
      }
      if (!changed) return round;
    }
    return max_rounds + 1;
  }

  void random_op() {
    size_t i = pick(size());
    Install& in = at(i);
    std::vector<std::string> projects = in.ids_of("projects");
    std::vector<std::string> entries = in.ids_of("time_entries");
    std::vector<std::string> rules = in.ids_of("assignment_rules");
    auto any = [&](const std::vector<std::string>& v) -> Json {
      return v.empty() ? Json(nullptr) : Json(v[pick(v.size())]);
    };
    int kind = static_cast<int>(pick(100));
    std::string tag = std::to_string(counter_++);
    if (kind < 8) {
      op(i, "create_project", {{"input", {{"name", "P" + tag}, {"color", "#336699"}, {"hourly_rate", 40 + pick(5)}}}});
    } else if (kind < 18 && !projects.empty()) {
      Json input = {{"name", "Q" + tag}, {"color", "#aa0000"}, {"archived", pick(4) == 0}};
      if (pick(2)) input["budget_hours"] = 10 + pick(10), input["budget_period"] = "month";
      op(i, "update_project", {{"id", any(projects)}, {"input", input}});
    } else if (kind < 25 && projects.size() > 1) {
      op(i, "delete_project", {{"id", any(projects)}});
    } else if (kind < 38) {
      op(i, "create_entry", {{"projectId", any(projects)}, {"description", "E" + tag},
                             {"start", "2024-05-01T08:00:00.000Z"}, {"end", "2024-05-01T09:00:00.000Z"},
                             {"billable", pick(2) == 0}, {"tags", "t" + tag}});
    } else if (kind < 50 && !entries.empty()) {
      op(i, "update_entry", {{"id", any(entries)}, {"projectId", any(projects)}, {"description", "U" + tag},
                             {"start", "2024-05-02T08:00:00.000Z"}, {"end", "2024-05-02T10:00:00.000Z"}});
    } else if (kind < 57 && !entries.empty()) {
      op(i, "delete_entry", {{"id", any(entries)}});
    } else if (kind < 67 && !projects.empty()) {
      static const char* patterns[] = {"editor", "mail", "example.org", "chat"};
      op(i, "create_rule", {{"matchType", pick(2) ? "app" : "domain"}, {"pattern", patterns[pick(4)]},
                            {"projectId", any(projects)}});
    } else if (kind < 71 && !rules.empty()) {
      op(i, "delete_rule", {{"id", any(rules)}});
    } else if (kind < 74) {
      op(i, "start_timer", {{"projectId", any(projects)}, {"description", "timer " + tag}});
    } else if (kind < 76) {
      std::optional<std::string> running =
          in.t().query_text("SELECT id FROM time_entries WHERE end IS NULL LIMIT 1");
      if (running) op(i, "stop_timer", {{"id", *running}});
    } else if (kind < 78) {
      backup(i);
    } else {
      sync(i);
    }
  }

  // The first call on an installation writes a backup; the next restores it.
  void backup(size_t i) {
    std::filesystem::path file = at(i).t().dir.path() / "fleet.bcbackup";
    Json args = {{"path", file.string()}, {"passphrase", "backup passphrase"}};
    if (!std::filesystem::exists(file)) {
      Answer a = op(i, "export_backup", args);
      ASSERT_TRUE(a.ok) << a.body;
      return;
    }
    Answer a = op(i, "import_backup", args);
    ASSERT_TRUE(a.ok) << a.body;
    std::filesystem::remove(file);
    // The restore drops the folder setting and gives the installation a new id.
    at(i).join(folder_.path());
  }

  void check_converged() {
    SyncedState first = at(0).state();
    for (size_t i = 0; i < size(); ++i) {
      SyncedState s = at(i).state();
      EXPECT_EQ(s.projects, first.projects) << "projects differ on installation " << i;
      EXPECT_EQ(s.entries, first.entries) << "entries differ on installation " << i;
      EXPECT_EQ(s.rules, first.rules) << "rules differ on installation " << i;
      EXPECT_EQ(s.tombstones, first.tombstones) << "tombstones differ on installation " << i;
      EXPECT_EQ(at(i).integrity_faults(), std::vector<std::string>{}) << "installation " << i;
    }
    std::map<Key, Version> final_state = versions(first);
    for (const auto& [k, v] : latest_) {
      auto f = final_state.find(k);
      ASSERT_NE(f, final_state.end()) << k.first << " " << k.second << " vanished";
      const Version& got = f->second;
      EXPECT_FALSE(superseded_[k].count(got.content))
          << k.first << " " << k.second << " came back in an older version";
      if (got.live && got.time == v.time && ties_[k].count(got.content)) continue;
      // Only newer stamps (the orphan clean-up, a lost rule clash) may replace
      // the latest change a command made.
      if (got.time > v.time) continue;
      EXPECT_EQ(got.time, v.time) << k.first << " " << k.second << " went back in time";
      EXPECT_EQ(got.live, v.live) << k.first << " " << k.second << " lost its latest change";
      EXPECT_EQ(got.content, v.content) << k.first << " " << k.second << " lost its latest change";
    }
  }

  int syncs() const { return syncs_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

  std::string create_project(size_t i, const std::string& name) {
    Answer a = op(i, "create_project", {{"input", {{"name", name}, {"color", "#123456"}}}});
    EXPECT_TRUE(a.ok) << a.body;
    return a.ok ? Json::parse(a.body)["id"].get<std::string>() : "";
  }
  std::string create_entry(size_t i, const std::string& project, const std::string& description) {
    Answer a = op(i, "create_entry", {{"projectId", project}, {"description", description},
                                      {"start", "2024-05-01T08:00:00.000Z"}, {"end", "2024-05-01T09:00:00.000Z"}});
    EXPECT_TRUE(a.ok) << a.body;
    return a.ok ? Json::parse(a.body)["id"].get<std::string>() : "";
  }
  void rename_entry(size_t i, const std::string& entry, const std::string& project,
                    const std::string& description) {
    Answer a = op(i, "update_entry", {{"id", entry}, {"projectId", project}, {"description", description},
                                      {"start", "2024-05-01T08:00:00.000Z"}, {"end", "2024-05-01T09:30:00.000Z"}});
    EXPECT_TRUE(a.ok) << a.body;
  }
  std::string text_on(size_t i, const std::string& sql) { return at(i).t().query_text(sql).value_or("(none)"); }

 private:
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  TempDir folder_;
  std::vector<std::unique_ptr<Install>> installs_;
  std::mt19937 rng_;
  std::map<Key, Version> latest_;
  std::map<Key, std::set<std::string>> superseded_;  // contents a later change followed
  std::map<Key, std::set<std::string>> ties_;        // equal-time versions, any may win
  int counter_ = 0;
  int syncs_ = 0;
};

// A few rounds are enough for any mix: one to spread every change, one for
// the stamps of the clean-up, one that finds nothing to do, and a spare.
constexpr int kMaxRounds = 4;

TEST(Convergence, ScriptedEditDeleteAndRestoreAcrossThreeInstallations) {
  Fleet f(3, 1);
  Answer p = f.op(0, "create_project", {{"input", {{"name", "Shared"}, {"color", "#123456"}}}});
  ASSERT_TRUE(p.ok) << p.body;
  std::string project = Json::parse(p.body)["id"];
  Answer e = f.op(0, "create_entry", {{"projectId", project}, {"description", "first"},
                                      {"start", "2024-05-01T08:00:00.000Z"}, {"end", "2024-05-01T09:00:00.000Z"}});
  ASSERT_TRUE(e.ok) << e.body;
  std::string entry = Json::parse(e.body)["id"];
  f.backup(1);  // before the shared data reaches it
  f.sync(0);
  f.sync(1);
  f.sync(2);
  // Concurrent: 1 edits the entry, 2 deletes its project, 0 deletes the entry later.
  ASSERT_TRUE(f.op(1, "update_entry", {{"id", entry}, {"projectId", project}, {"description", "edited"},
                                       {"start", "2024-05-01T08:00:00.000Z"}, {"end", "2024-05-01T10:00:00.000Z"}}).ok);
  ASSERT_TRUE(f.op(2, "delete_project", {{"id", project}}).ok);
  ASSERT_TRUE(f.op(0, "delete_entry", {{"id", entry}}).ok);
  f.backup(1);  // restore: everything 1 had at the start, nothing else
  EXPECT_LE(f.settle(kMaxRounds), kMaxRounds);
  f.check_converged();
  for (size_t i = 0; i < f.size(); ++i) {
    EXPECT_EQ(f.at(i).t().query_int("SELECT COUNT(*) FROM time_entries WHERE id = '" + entry + "'"), 0);
    EXPECT_EQ(f.at(i).t().query_int("SELECT COUNT(*) FROM projects WHERE id = '" + project + "'"), 0);
  }
}

TEST(Convergence, ScriptedRuleClashAndRuleOnADeletedProject) {
  Fleet f(3, 2);
  Answer p = f.op(0, "create_project", {{"input", {{"name", "Shared"}, {"color", "#123456"}}}});
  ASSERT_TRUE(p.ok) << p.body;
  std::string project = Json::parse(p.body)["id"];
  f.sync(0);
  f.sync(1);
  f.sync(2);
  // The same pair on two installations, and a rule on a project that another
  // installation deletes meanwhile.
  ASSERT_TRUE(f.op(1, "create_rule", {{"matchType", "app"}, {"pattern", "Editor"}, {"projectId", project}}).ok);
  ASSERT_TRUE(f.op(2, "create_rule", {{"matchType", "app"}, {"pattern", "Editor"}, {"projectId", project}}).ok);
  ASSERT_TRUE(f.op(0, "delete_project", {{"id", project}}).ok);
  f.sync(0);
  ASSERT_TRUE(f.op(1, "create_rule", {{"matchType", "domain"}, {"pattern", "example.org"}, {"projectId", project}}).ok);
  EXPECT_LE(f.settle(kMaxRounds), kMaxRounds);
  f.check_converged();
  for (size_t i = 0; i < f.size(); ++i) {
    EXPECT_EQ(f.at(i).t().query_int("SELECT COUNT(*) FROM assignment_rules"), 0) << i;
  }
}

// One installation's clock far off: whatever it says, an edit made after
// receiving a record beats that record everywhere, in both directions.
TEST(Convergence, EditsFollowTheRecordTheyChangeWhateverTheClocks) {
  using std::chrono::hours;
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    milliseconds skew;
    bool skewed_one_creates;
  } cases[] = {
      {"60 s ahead creates", std::chrono::seconds(60), true},
      {"24 h ahead creates", hours(24), true},
      {"24 h behind edits", -hours(24), false},
      {"24 h ahead edits", hours(24), false},
      {"24 h behind creates", -hours(24), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fleet f(3, 7);
    f.at(0).stamp_clock().set_offset(c.skew);
    const size_t maker = c.skewed_one_creates ? 0 : 1;
    const size_t editor = c.skewed_one_creates ? 1 : 0;
    std::string project = f.create_project(maker, "Shared");
    std::string entry = f.create_entry(maker, project, "first");
    Answer timer = f.op(maker, "start_timer", {{"projectId", project}, {"description", "running"}});
    ASSERT_TRUE(timer.ok) << timer.body;
    std::string running = Json::parse(timer.body)["id"];
    f.sync(maker);
    f.sync(editor);
    // Within the skew: rename the project, edit the entry, stop the timer.
    ASSERT_TRUE(f.op(editor, "update_project", {{"id", project}, {"input", {{"name", "Renamed"}, {"color", "#654321"}}}}).ok);
    f.rename_entry(editor, entry, project, "edited");
    ASSERT_TRUE(f.op(editor, "stop_timer", {{"id", running}}).ok);
    EXPECT_LE(f.settle(kMaxRounds), kMaxRounds);
    f.check_converged();
    for (size_t i = 0; i < f.size(); ++i) {
      EXPECT_EQ(f.text_on(i, "SELECT name FROM projects WHERE id = '" + project + "'"), "Renamed") << i;
      EXPECT_EQ(f.text_on(i, "SELECT description FROM time_entries WHERE id = '" + entry + "'"), "edited") << i;
      EXPECT_NE(f.text_on(i, "SELECT COALESCE(end, 'running') FROM time_entries WHERE id = '" + running + "'"),
                "running") << i;
    }
    // A deletion made later on the other side wins too.
    f.op(maker, "delete_entry", {{"id", entry}});
    EXPECT_LE(f.settle(kMaxRounds), kMaxRounds);
    f.check_converged();
    for (size_t i = 0; i < f.size(); ++i)
      EXPECT_EQ(f.at(i).t().query_int("SELECT COUNT(*) FROM time_entries WHERE id = '" + entry + "'"), 0) << i;
  }
}

// Every clock stopped at one instant: concurrent edits of one record, and
// one rule pair created twice, get equal stamps; all installations still
// settle on one version.
TEST(Convergence, EqualStampsSettleOnOneVersion) {
  Fleet f(3, 11);
  for (size_t i = 0; i < f.size(); ++i) f.at(i).stamp_clock().freeze("2030-01-01T00:00:00.000Z");
  std::string project = f.create_project(0, "Shared");
  std::string entry = f.create_entry(0, project, "first");
  f.sync(0);
  f.sync(1);
  f.sync(2);
  f.rename_entry(1, entry, project, "from one");
  f.rename_entry(2, entry, project, "from two");
  ASSERT_TRUE(f.op(1, "update_project", {{"id", project}, {"input", {{"name", "One"}, {"color", "#111111"}}}}).ok);
  ASSERT_TRUE(f.op(2, "update_project", {{"id", project}, {"input", {{"name", "Two"}, {"color", "#222222"}}}}).ok);
  ASSERT_TRUE(f.op(1, "create_rule", {{"matchType", "app"}, {"pattern", "Editor"}, {"projectId", project}}).ok);
  ASSERT_TRUE(f.op(2, "create_rule", {{"matchType", "app"}, {"pattern", "Editor"}, {"projectId", project}}).ok);
  EXPECT_EQ(f.text_on(1, "SELECT updated_at FROM time_entries WHERE id = '" + entry + "'"),
            f.text_on(2, "SELECT updated_at FROM time_entries WHERE id = '" + entry + "'"));
  EXPECT_LE(f.settle(kMaxRounds), kMaxRounds);
  f.check_converged();
  std::string kept = f.text_on(0, "SELECT description FROM time_entries WHERE id = '" + entry + "'");
  EXPECT_TRUE(kept == "from one" || kept == "from two") << kept;
  EXPECT_EQ(f.at(0).t().query_int("SELECT COUNT(*) FROM assignment_rules"), 1);
}

// A writer that stored unreadable times: its file is read, its sound records
// spread, and the damaged ones reach no installation nor any file written.
TEST(Convergence, APeerFileWithUnreadableTimesSpreadsOnlyItsSoundRecords) {
  Fleet f(3, 12);
  std::string project = f.create_project(0, "Shared");
  f.sync(0);
  sync::SyncPayload peer;
  peer.version = 1;
  peer.device = "0000000f-0000-4000-8000-000000000000";
  auto entry = [&](const std::string& id, const std::string& end) {
    sync::SEntry e;
    e.id = id;
    e.project_id = project;
    e.description = id;
    e.start = "2024-05-01T08:00:00.000Z";
    e.end = end;
    e.created_at = "2024-05-01T09:00:00.000Z";
    e.updated_at = "2024-05-01T09:00:00.000Z";
    return e;
  };
  peer.entries = {entry("sound", "2024-05-01T09:00:00.000Z"), entry("unreadable-end", "0000-00-00")};
  sync::SEntry bad_start = entry("unreadable-start", "2024-05-01T09:00:00.000Z");
  bad_start.start = "yesterday";
  peer.entries.push_back(bad_start);
  peer.projects.push_back({"unreadable-project", "Bad", std::nullopt, "#000000", std::nullopt, {}, {}, false,
                           "2024-13-01T00:00:00.000Z", "2024-05-01T09:00:00.000Z"});
  write_file_atomic(f.folder() / (peer.device + ".bcsync"),
                    backup::encrypt(sync::write_payload(peer), kPass));

  EXPECT_LE(f.settle(kMaxRounds), kMaxRounds);
  f.check_converged();
  for (size_t i = 0; i < f.size(); ++i) {
    EXPECT_EQ(f.at(i).ids_of("time_entries"), std::vector<std::string>{"sound"}) << i;
    EXPECT_EQ(f.at(i).t().query_int("SELECT COUNT(*) FROM projects WHERE id = 'unreadable-project'"), 0) << i;
  }
  for (const auto& file : std::filesystem::directory_iterator(f.folder())) {
    if (file.path().extension() != ".bcsync" || file.path().stem() == peer.device) continue;
    sync::SyncPayload p = sync::read_payload(backup::decrypt(slurp(file.path()), kPass));
    EXPECT_EQ(p.entries.size(), 1u) << file.path();
    EXPECT_EQ(p.projects.size(), 4u) << file.path();  // each installation's General, and Shared
  }
}

// A writer whose deletions carry times that do not read, or that are in
// another form: as text they sort after every real stamp. They delete
// nothing, travel nowhere, and its offset-form records arrive in the one form.
TEST(Convergence, APeerWithUnreadableAndOffsetFormTimesDeletesNothing) {
  Fleet f(3, 13);
  std::string project = f.create_project(0, "Shared");
  std::string kept = f.create_entry(0, project, "kept");
  std::string edited = f.create_entry(0, project, "edited");
  f.sync(0);
  f.sync(1);
  f.sync(2);
  f.rename_entry(1, edited, project, "edited later");
  f.sync(1);
  // An hour before the edit, written at +12:00: as text, 11 hours after it.
  Instant edit = parse_instant(f.text_on(1, "SELECT updated_at FROM time_entries WHERE id = '" + edited + "'"));
  std::string hour_before = format_ts(Instant{edit.sec + 11 * 3600, edit.nsec});
  hour_before.replace(hour_before.size() - 1, 1, "+12:00");

  sync::SyncPayload peer;
  peer.version = 1;
  peer.device = "0000000e-0000-4000-8000-000000000000";
  peer.tombstones = {{"time_entries", kept, "zzzz"},
                     {"projects", project, "~"},
                     {"time_entries", "never-seen", "9999-99-99"},
                     {"time_entries", edited, hour_before}};
  sync::SEntry offset;
  offset.id = "offset";
  offset.project_id = project;
  offset.description = "from the peer";
  offset.start = "2024-05-01T03:00:00-05:00";
  offset.end = "2024-05-01T09:30:00.5+01:00";
  offset.created_at = "2024-05-01T10:00:00+02:00";
  offset.updated_at = "2024-05-01 08:00:00.001Z";
  peer.entries.push_back(offset);
  write_file_atomic(f.folder() / (peer.device + ".bcsync"),
                    backup::encrypt(sync::write_payload(peer), kPass));

  EXPECT_LE(f.settle(kMaxRounds), kMaxRounds);
  f.check_converged();
  for (size_t i = 0; i < f.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> entries = {kept, edited, "offset"};
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(f.at(i).ids_of("time_entries"), entries);
    EXPECT_EQ(f.text_on(i, "SELECT name FROM projects WHERE id = '" + project + "'"), "Shared");
    EXPECT_EQ(f.text_on(i, "SELECT description FROM time_entries WHERE id = '" + edited + "'"), "edited later");
    EXPECT_EQ(f.text_on(i, "SELECT start || ' ' || end || ' ' || created_at || ' ' || updated_at "
                           "FROM time_entries WHERE id = 'offset'"),
              "2024-05-01T08:00:00.000Z 2024-05-01T08:30:00.500Z 2024-05-01T08:00:00.000Z "
              "2024-05-01T08:00:00.001Z");
    EXPECT_EQ(f.at(i).t().query_int("SELECT COUNT(*) FROM tombstones"), 0);
  }
  for (const auto& file : std::filesystem::directory_iterator(f.folder())) {
    if (file.path().extension() != ".bcsync" || file.path().stem() == peer.device) continue;
    sync::SyncPayload p = sync::read_payload(backup::decrypt(slurp(file.path()), kPass));
    EXPECT_TRUE(p.tombstones.empty()) << p.tombstones.size() << " in " << file.path();
  }
}

TEST(Convergence, SeededRandomMixesWithOneClockADayOff) {
  int scenarios = 6;
  if (const char* env = std::getenv("BC_SYNC_SCENARIOS")) scenarios = std::atoi(env);
  for (int s = 0; s < scenarios; ++s) {
    uint32_t seed = 7700 + static_cast<uint32_t>(s);
    SCOPED_TRACE("seed " + std::to_string(seed));
    Fleet f(3 + seed % 2, seed);
    f.at(seed % f.size()).stamp_clock().set_offset(std::chrono::hours(s % 2 ? 24 : -24));
    for (int k = 0; k < 40; ++k) {
      f.random_op();
      if (HasFatalFailure()) return;
    }
    EXPECT_LE(f.settle(kMaxRounds), kMaxRounds) << "no quiet round";
    f.check_converged();
    if (HasFailure()) return;
  }
}

TEST(Convergence, SeededRandomMixes) {
  int scenarios = 10;
  if (const char* env = std::getenv("BC_SYNC_SCENARIOS")) scenarios = std::atoi(env);
  uint32_t base = 20240501;
  if (const char* env = std::getenv("BC_SYNC_SEED")) base = static_cast<uint32_t>(std::atoll(env));
  for (int s = 0; s < scenarios; ++s) {
    uint32_t seed = base + static_cast<uint32_t>(s);
    SCOPED_TRACE("seed " + std::to_string(seed));
    unsigned installs = 3 + seed % 3;
    Fleet f(installs, seed);
    for (int k = 0; k < 40; ++k) {
      f.random_op();
      if (HasFatalFailure()) return;
    }
    int rounds = f.settle(kMaxRounds);
    EXPECT_LE(rounds, kMaxRounds) << "no quiet round";
    f.check_converged();
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace bc::test
