// BackupData: the plaintext of a backup file and of the plain safety copy.
// One compact JSON object, keys in this order, every key always present:
//   {"version":1,"projects":[...],"entries":[...],"activity":[...],
//    "rules":[...],"meta":[["key","value"],...]}
// Records in their JSON forms, without updated_at.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/record_fields.h"
#include "models/records.h"

namespace bc::backup {

inline constexpr uint32_t kBackupVersion = 1;

using MetaPair = std::pair<std::string, std::string>;

struct BackupData {
  uint32_t version = kBackupVersion;
  std::vector<Project> projects;
  std::vector<TimeEntry> entries;
  std::vector<ActivitySegment> activity;
  std::vector<AssignmentRule> rules;
  std::vector<MetaPair> meta;
};

}  // namespace bc::backup

namespace bc {
template <>
struct Fields<backup::BackupData> {
  static constexpr std::string_view name = "BackupData";
  static constexpr auto list = std::tuple{
      field("version", &backup::BackupData::version),
      field("projects", &backup::BackupData::projects),
      field("entries", &backup::BackupData::entries),
      field("activity", &backup::BackupData::activity),
      field("rules", &backup::BackupData::rules),
      field("meta", &backup::BackupData::meta),
  };
};
}  // namespace bc

namespace bc::backup {

// Receives the records of a backup one at a time, list by list in the order
// of the document; gather() feeds it straight from the database.
class BackupSink {
 public:
  virtual ~BackupSink() = default;
  virtual void project(const Project& r) = 0;
  virtual void entry(const TimeEntry& r) = 0;
  virtual void activity(const ActivitySegment& r) = 0;
  virtual void rule(const AssignmentRule& r) = 0;
  virtual void meta(const MetaPair& r) = 0;
};

// Writes the compact JSON text as the records arrive. A text that is not
// UTF-8 is written with U+FFFD in place of each bad sequence, so that one
// damaged row cannot make the whole backup unreadable.
class BackupWriter final : public BackupSink {
 public:
  // room_before: bytes kept free ahead of the text, so that the container
  // can be sealed around it in place (see finish_sealable).
  explicit BackupWriter(size_t room_before = 0);
  // Hands the text on in pieces of about piece bytes as it is made, each
  // piece the writer's own to change, and keeps only one piece: for a
  // backup written out as it is read. Ends with finish_drained().
  BackupWriter(std::function<void(std::span<char>)> drain, size_t piece);
  ~BackupWriter() override;
  BackupWriter(const BackupWriter&) = delete;
  BackupWriter& operator=(const BackupWriter&) = delete;

  void project(const Project& r) override;
  void entry(const TimeEntry& r) override;
  void activity(const ActivitySegment& r) override;
  void rule(const AssignmentRule& r) override;
  void meta(const MetaPair& r) override;

  // Closes the document. The text lives as long as the writer; nothing more
  // may be written.
  std::string_view finish();
  // Closes the document and adds room_after free bytes: the whole buffer
  // (room, text, room), for encrypt_in_place. Lives as long as the writer.
  std::span<char> finish_sealable(size_t room_after);
  // Closes the document and hands on the last piece.
  void finish_drained();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads a BackupData document: object (keys in any order, extra keys
// dropped, the six known keys once each) or array form of six elements;
// records by their strict readers. Throws RecordError with the reader's
// message; the restore shows its own text instead.
BackupData read_backup(std::string_view text);

// Passes over every record with a time that does not read (created_at, an
// entry's or a segment's start and end), as the sync merge does, and puts
// every other time in the one Timestamp form. An entry on a project passed
// over is kept without a project; a rule on one is passed over too. So one
// odd row never makes a whole backup useless.
void canon_times(BackupData& d);

}  // namespace bc::backup
