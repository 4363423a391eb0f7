#include "sync/perform_sync.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "util/ids.h"
#include "backup/container.h"
#include "db/schema.h"
#include "models/record_error.h"
#include "sync/merge.h"
#include "sync/sync_payload.h"
#include "time/timestamp.h"
#include "util/error.h"
#include "util/file_io.h"
#include "util/text.h"

namespace bc::sync {
namespace fs = std::filesystem;

namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

struct Settings {
  std::string folder;
  std::string device_id;
};

Settings read_settings(AppState& app) {
  return app.db->with([](sqlite::Conn& c) {
    std::optional<std::string> folder = db::get_meta(c, "sync_folder");
    if (!folder) throw Error(kNotSetUp);
    return Settings{*folder, db::get_meta(c, "device_id").value_or("")};
  });
}

// Step 4: an own file that exists must open with the passphrase, so that one
// folder never ends up holding files sealed with different passphrases.
void check_own_file(const fs::path& own, const std::string& passphrase) {
  struct stat st {};
  if (::stat(own.c_str(), &st) != 0) return;  // first pass in this folder
  // This installation never writes one over the limit, but anyone who can
  // write to the folder can put one under this name.
  LimitedRead r = read_regular_file(own, kMaxDeviceFileBytes);
  if (r.over_limit) {
    throw Error("This computer's sync file is " + std::to_string(std::max(r.size, r.data.size())) +
                " bytes, more than the " + std::to_string(kMaxDeviceFileBytes) +
                " bytes a sync file may hold, so it was not read.");
  }
  try {
    backup::decrypt(r.data, passphrase);
  } catch (const Error&) {
    throw Error(kWrongSyncPassphrase);
  }
}

// A peer file's payload, or none at its first failure of any kind.
std::optional<SyncPayload> read_peer(const fs::path& path, const std::string& passphrase) {
  try {
    LimitedRead r = read_regular_file(path, kMaxDeviceFileBytes);
    if (r.over_limit) return std::nullopt;
    std::string plain = backup::decrypt(r.data, passphrase);
    r.data.clear();
    r.data.shrink_to_fit();
    SyncPayload p = read_payload(plain);
    if (p.version != kPayloadVersion) return std::nullopt;
    return p;
  } catch (const Error&) {  // RecordError included
    return std::nullopt;
  }
}

// Steps 5 and 6, in the order the listing gives.
std::vector<SyncPayload> read_peers(const fs::path& folder, const std::string& own_name,
                                    const std::string& passphrase) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) throw Error(path_error_text(folder, ec.value()));
  std::vector<SyncPayload> peers;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    std::string name = utf8_lossy(path.filename().string());
    if (!ends_with(name, kDeviceSuffix) || name == own_name) continue;
    if (std::optional<SyncPayload> p = read_peer(path, passphrase)) peers.push_back(std::move(*p));
  }
  return peers;
}

}  // namespace

std::string device_file_name(const std::string& device_id) {
  if (!device_id.empty() && !is_canonical_uuid_v4(device_id)) throw Error("Invalid device id.");
  return device_id + kDeviceSuffix;
}

uint64_t perform_sync(AppState& app, const std::string& passphrase) {
  if (passphrase.empty()) throw Error(kEnterPassphrase);
  std::lock_guard<std::mutex> pass(app.sync_lock);

  Settings s = read_settings(app);
  const fs::path folder(s.folder);
  const std::string own_name = device_file_name(s.device_id);
  check_own_file(folder / own_name, passphrase);

  std::vector<SyncPayload> peers = read_peers(folder, own_name, passphrase);
  const uint64_t merged = peers.size();

  app.db->with([&](sqlite::Conn& c) { merge_payloads(c, peers); });
  peers.clear();
  peers.shrink_to_fit();

  // The export reads the tables as they are now, with whatever other
  // commands changed since the merge.
  SyncPayload mine = app.db->with([](sqlite::Conn& c) { return collect_payload(c); });
  const std::string export_name = device_file_name(mine.device);
  std::string plain = write_payload(mine);
  mine = SyncPayload{};
  const size_t sealed_size = plain.size() + backup::kOverhead;
  if (sealed_size > kMaxDeviceFileBytes) {
    throw Error("This computer's sync file would be " + std::to_string(sealed_size) +
                " bytes, more than the " + std::to_string(kMaxDeviceFileBytes) +
                " bytes other computers read.");
  }
  std::string sealed = backup::encrypt(plain, passphrase);
  plain.clear();
  plain.shrink_to_fit();
  // "<name>.tmp": every installation's readers skip it, and a leftover of an
  // interrupted pass is reused instead of piling up in the shared folder.
  write_file_atomic_via(folder / export_name, folder / (export_name + ".tmp"), sealed);

  app.db->with([&](sqlite::Conn& c) { db::set_meta(c, "sync_last", now_ts(*app.clock)); });
  return merged;
}

}  // namespace bc::sync
