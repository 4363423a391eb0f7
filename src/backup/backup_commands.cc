#include "backup/backup_commands.h"

#include <cstdint>
#include <exception>
#include <array>
#include <future>
#include <optional>
#include <span>
#include <system_error>

#include "backup/backup_data.h"
#include "backup/container.h"
#include "backup/gather.h"
#include "backup/restore.h"
#include "db/schema.h"
#include "util/error.h"
#include "util/file_io.h"
#include "util/text.h"

namespace bc::backup {
namespace {


bool meta_on(const BackupData& d, std::string_view key) {
  for (const MetaPair& m : d.meta) {
    if (m.first == key && m.second == "on") return true;
  }
  return false;
}

// Best effort: every failure is dropped and the restore goes on.
void write_safety_copy(AppState& app) {
  if (app.paths.data_dir.empty()) return;
  try {
    app.db->with([&](sqlite::Conn& c) {
      // Caught here too, so that a failure of the copy never poisons Db.
      try {
        BackupWriter w;
        gather(c, w);
        write_file_atomic(app.paths.data_dir / kSnapshotFileName, w.finish());
      } catch (const std::exception&) {
      }
    });
  } catch (const std::exception&) {
  }
}

// Large enough that the cipher and the file see few calls, small enough to
// stay in the processor's caches.
constexpr size_t kExportPiece = size_t{1} << 20;

std::string too_large_text(size_t size) {
  return "That backup file is too large: " + std::to_string(size) + " bytes, at most " +
         std::to_string(kMaxBackupFileBytes) + " can be restored.";
}

}  // namespace

void remove_snapshot_leftover(const std::filesystem::path& data_dir) {
  if (data_dir.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(temporary_name_for(data_dir / kSnapshotFileName), ignored);
}

void export_backup(Db& db, const std::string& path, const std::string& passphrase) {
  if (scalar_count(passphrase) < kMinPassphraseChars) {
    throw Error("Passphrase must be at least " + std::to_string(kMinPassphraseChars) +
                " characters.");
  }
  // The key is derived while the first rows are read: it needs neither Db
  // nor the text. Should no thread be had, it is derived at the first piece.
  std::future<SealKey> key;
  auto make_key = [&passphrase] { return new_seal_key(passphrase); };
  try {
    key = std::async(std::launch::async, make_key);
  } catch (const std::system_error&) {
    key = std::async(std::launch::deferred, make_key);
  }
  // The text is sealed and written piece by piece as the rows are read, in
  // one piece's worth of memory: a whole plaintext's fresh pages cost more
  // than reading it. Nothing is at path before the commit.
  AtomicFile file(path);
  std::optional<SealKey> k;
  std::optional<Sealer> sealer;
  BackupWriter w(
      [&](std::span<char> piece) {
        if (!sealer) {
          k.emplace(key.get());
          sealer.emplace(*k);
          std::array<char, kHeaderLen> head = sealer->header();
          file.write({head.data(), head.size()});
        }
        sealer->seal(piece);
        file.write({piece.data(), piece.size()});
      },
      kExportPiece);
  db.with([&](sqlite::Conn& c) { gather(c, w); });
  w.finish_drained();
  std::array<char, kTagLen> tag = sealer->tag();
  file.write({tag.data(), tag.size()});
  file.commit();
}

void import_backup(AppState& app, const std::string& path, const std::string& passphrase) {
  BackupData data;
  {
    LimitedRead file = read_regular_file(path, kMaxBackupFileBytes);
    if (file.over_limit) throw Error(too_large_text(file.size));
    // Opened where it was read: the file is the one copy of the plaintext.
    std::string_view plain = decrypt_in_place(file.data, passphrase);
    try {
      data = read_backup(plain);
    } catch (const Error&) {
      throw Error(kInvalidContents);
    }
    canon_times(data);
  }
  if (data.version != kBackupVersion) {
    throw Error("Unsupported backup version " + std::to_string(data.version) +
                " (this app supports " + std::to_string(kBackupVersion) + ").");
  }

  write_safety_copy(app);

  app.db->with([&](sqlite::Conn& c) {
    replace_data(c, data);
    app.auto_tracking->store(meta_on(data, "auto_tracking"), std::memory_order_relaxed);
    app.domain_detail->store(meta_on(data, "browser_detail"), std::memory_order_relaxed);
    // The restored data is a new installation's: a file's id could be
    // another installation's, and the two would write one sync file.
    try {
      db::set_meta(c, "device_id", app.ids->new_id());
    } catch (const Error&) {
      // The next start creates one.
    }
  });
}

}  // namespace bc::backup
