#include "update/updater.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "update/minisign.h"
#include "update/semver.h"
#include "util/error.h"

namespace bc::update {

namespace {

constexpr size_t kMaxManifest = 1 << 20;

std::string errno_text() { return std::strerror(errno); }

const std::string& text_field(const nlohmann::json& obj, const char* key, const char* where) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    throw Error(std::string("The update manifest has no ") + where);
  return it->get_ref<const std::string&>();
}

std::optional<std::string> opt_text(const nlohmann::json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw Error(std::string("The update manifest's ") + key + " is not text");
  return it->get<std::string>();
}

// The package's file beside the executable: the same file system, so the
// final rename is atomic. A fixed name, so an interrupted update leaves at
// most one stray file, which the next update replaces.
std::filesystem::path staging_path(const std::filesystem::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".update");
}

// The "version:" field of a trusted comment, or none.
std::optional<std::string> signed_version(std::string_view comment) {
  constexpr std::string_view kField = "version:";
  while (true) {
    size_t tab = comment.find('\t');
    std::string_view field = comment.substr(0, tab);
    if (field.rfind(kField, 0) == 0) return std::string(field.substr(kField.size()));
    if (tab == std::string_view::npos) return std::nullopt;
    comment.remove_prefix(tab + 1);
  }
}

// An older package signed in its day stays validly signed: without the
// version under the signature, a manifest could offer it as a newer one.
void check_signed_version(const Signature& sig, const std::string& offered) {
  std::optional<std::string> v = signed_version(sig.trusted_comment);
  if (!v) throw Error("The update's signature names no version");
  if (*v != offered)
    throw Error("The update's signature is for version " + *v + ", not for the offered " + offered);
}

void fsync_dir(const std::filesystem::path& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string this_platform() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-unknown";
#endif
}

std::optional<Offer> Updater::read_manifest(const std::string& text) const {
  nlohmann::json m = nlohmann::json::parse(text, nullptr, false);
  if (m.is_discarded() || !m.is_object()) throw Error("The update manifest is not valid JSON");
  const std::string& version = text_field(m, "version", "version");
  std::optional<SemVer> offered = parse_semver(version);
  if (!offered) throw Error("The update manifest's version " + version + " is not a version");
  std::optional<SemVer> current = parse_semver(config_.current_version);
  if (!current) throw Error("The running version " + config_.current_version + " is not a version");
  if (compare(*offered, *current) <= 0) return std::nullopt;

  auto platforms = m.find("platforms");
  if (platforms == m.end() || !platforms->is_object())
    throw Error("The update manifest lists no platforms");
  auto mine = platforms->find(config_.platform);
  if (mine == platforms->end() || !mine->is_object())
    throw Error("The update " + version + " has no package for " + config_.platform);
  Offer o;
  o.version = version;
  o.current_version = config_.current_version;
  o.notes = opt_text(m, "notes");
  o.date = opt_text(m, "pub_date");
  o.raw_json = text;
  o.url = text_field(*mine, "url", "package address");
  o.signature = text_field(*mine, "signature", "package signature");
  parse_signature(o.signature);  // a malformed one is refused before any download
  return o;
}

bool lies_inside(const std::filesystem::path& file, const std::filesystem::path& dir) {
  if (dir.empty() || file.empty()) return false;
  std::error_code ec;
  std::filesystem::path f = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
  if (ec) return false;
  std::filesystem::path d = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
  if (ec) return false;
  std::filesystem::path rel = f.lexically_relative(d);
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

std::optional<Offer> Updater::check() const {
  return read_manifest(fetch_text(config_.endpoint, config_.policy, kMaxManifest));
}

void Updater::download_and_install(const Offer& offer,
                                   const std::function<void(const DownloadReport&)>& report) const {
  PublicKey key = parse_public_key(config_.public_key);
  Signature sig = parse_signature(offer.signature);
  // The comment is read before it is verified: verify_file below checks it,
  // and a refusal needs no trust.
  check_signed_version(sig, offer.version);
  const std::filesystem::path& target = config_.target;
  if (target.empty()) throw Error("The application's executable cannot be found");
  if (!config_.refusal.empty()) throw Error(config_.refusal);
  std::filesystem::path dir = target.parent_path();
  // A system package manager's installation belongs to it, not to us.
  if (access(dir.c_str(), W_OK) != 0 || (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0))
    throw Error("This installation cannot update itself: " + dir.string() +
                " is not writable. Update it the way it was installed.");

  std::filesystem::path staged = staging_path(target);
  unlink(staged.c_str());
  int fd = open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw Error("Could not write the update to " + staged.string() + ": " + errno_text());
  auto discard = [&] {
    if (fd >= 0) close(fd);
    fd = -1;
    unlink(staged.c_str());
  };
  try {
    download_to(offer.url, config_.policy, fd, config_.max_package_bytes, report);
    if (fsync(fd) != 0) throw Error("Could not write the update to " + staged.string() + ": " + errno_text());
    close(fd);
    fd = -1;
    // Nothing downloaded runs or replaces anything before this passes.
    verify_file(key, sig, staged);
    if (chmod(staged.c_str(), 0755) != 0)
      throw Error("Could not prepare the update: " + errno_text());
    if (rename(staged.c_str(), target.c_str()) != 0)
      throw Error("Could not install the update over " + target.string() + ": " + errno_text());
    fsync_dir(dir);
  } catch (...) {
    discard();
    throw;
  }
}

}  // namespace bc::update
