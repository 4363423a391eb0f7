// The self-updater: asks the manifest endpoint for the newest version,
// offers it only when it is strictly newer than the running one, downloads
// the package next to the executable, verifies its signature against the
// built-in key and only then puts it in the executable's place.
//
// Manifest (JSON, at most 1 MiB):
//   {"version": "0.27.0", "notes": "...", "pub_date": "<RFC 3339>",
//    "platforms": {"linux-x86_64": {"url": "https://...",
//                                   "signature": "<Base64 of the .minisig>"}}}
// The package's signature binds it to its version: its trusted comment
// holds the tab-separated field "version:<the manifest's version>", as the
// release signing writes it (minisign -t), e.g.
//   timestamp:1797400000\tfile:brindlecove\tversion:0.27.0
// Blocking calls: run them off the main thread.
#pragma once
#include <filesystem>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>

#include "update/http_fetch.h"

namespace bc::update {

inline constexpr uint64_t kMaxPackageBytes = 512ull << 20;

struct UpdaterConfig {
  std::string endpoint;         // the manifest's address
  std::string public_key;       // Base64 of the minisign public key document
  std::string current_version;  // what runs now
  std::filesystem::path target; // the executable the package replaces
  std::string platform;         // manifest key, e.g. "linux-x86_64"
  HttpPolicy policy;
  // Set when `target` is not an installation to replace (it runs from its
  // build tree): installing fails with this text before any download.
  std::string refusal;
  uint64_t max_package_bytes = kMaxPackageBytes;  // larger packages are refused
};

struct Offer {
  std::string version;
  std::string current_version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::string raw_json;
  std::string url;
  std::string signature;
};

// This machine's manifest key.
std::string this_platform();

// Whether `file` lies in `dir` or below it, symbolic links resolved as far
// as the paths exist. An empty `dir` holds nothing.
bool lies_inside(const std::filesystem::path& file, const std::filesystem::path& dir);

class Updater {
 public:
  explicit Updater(UpdaterConfig config) : config_(std::move(config)) {}

  // Nothing when no newer version is published. Throws Error.
  std::optional<Offer> check() const;

  // Downloads, verifies and installs; reports as download_to does. Throws
  // Error; on any failure the executable is left as it was. A signature that
  // names another version than the offer's is refused before the download.
  void download_and_install(const Offer& offer,
                            const std::function<void(const DownloadReport&)>& report) const;

  // The manifest reader, for tests: Error for anything malformed.
  std::optional<Offer> read_manifest(const std::string& text) const;

 private:
  UpdaterConfig config_;
};

}  // namespace bc::update
