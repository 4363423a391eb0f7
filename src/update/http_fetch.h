// The updater's network access, over libcurl. Product policy: HTTPS only,
// redirects HTTPS only, certificates verified, connect and low-speed
// timeouts; the tests' loopback server is reached through a CA file of its
// own, never through a weaker policy.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace bc::update {

struct HttpPolicy {
  std::string ca_file;  // empty: the system's certificate store
  long connect_timeout_s = 15;
  long low_speed_window_s = 30;  // abort when under 1 byte/s for this long
};

// The body of a GET, at most max_bytes. Throws Error with a text naming the
// address for every failure (network, status >= 400, too large).
std::string fetch_text(const std::string& url, const HttpPolicy& policy, size_t max_bytes);

struct DownloadReport {
  enum class Kind { kStarted, kProgress, kFinished } kind;
  std::optional<uint64_t> total;  // kStarted: the announced size, if any
  uint64_t chunk = 0;             // kProgress: bytes since the previous report
};

// Streams a GET into the open descriptor fd, at most max_bytes, reporting a
// start, progress (coalesced, summing to the bytes received) and a finish.
// An announced length over max_bytes is refused at the headers, a body that
// grows past it as soon as it does. Throws Error like fetch_text.
void download_to(const std::string& url, const HttpPolicy& policy, int fd, uint64_t max_bytes,
                 const std::function<void(const DownloadReport&)>& report);

}  // namespace bc::update
