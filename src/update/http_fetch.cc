#include "update/http_fetch.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

#include "util/error.h"

namespace bc::update {

namespace {

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;

Curl make_handle(const std::string& url, const HttpPolicy& policy) {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  Curl c(ready ? curl_easy_init() : nullptr);
  if (!c) throw Error("The network library could not start");
  curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c.get(), CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);  // runs on a worker thread
  curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, policy.connect_timeout_s);
  curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_TIME, policy.low_speed_window_s);
  curl_easy_setopt(c.get(), CURLOPT_USERAGENT, "Brindlecove updater");
  if (!policy.ca_file.empty()) curl_easy_setopt(c.get(), CURLOPT_CAINFO, policy.ca_file.c_str());
  return c;
}

// Runs the transfer; `overflow` tells a size-cap abort from other failures.
void perform(CURL* c, const std::string& url, const bool& overflow, const char* overflow_text,
             const std::string& write_error) {
  char detail[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  CURLcode rc = curl_easy_perform(c);
  if (overflow || rc == CURLE_FILESIZE_EXCEEDED) throw Error(overflow_text);
  if (rc == CURLE_WRITE_ERROR && !write_error.empty()) throw Error(write_error);
  if (rc != CURLE_OK) {
    std::string why = *detail ? detail : curl_easy_strerror(rc);
    throw Error("Could not reach " + url + ": " + why);
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) throw Error("The update server answered " + std::to_string(status) + " for " + url);
}

}  // namespace

std::string fetch_text(const std::string& url, const HttpPolicy& policy, size_t max_bytes) {
  Curl c = make_handle(url, policy);
  struct Sink {
    std::string body;
    size_t max;
    bool overflow = false;
  } sink{{}, max_bytes};
  curl_easy_setopt(c.get(), CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION,
                   +[](char* p, size_t size, size_t count, void* d) -> size_t {
                     auto* s = static_cast<Sink*>(d);
                     size_t n = size * count;
                     if (s->body.size() + n > s->max) {
                       s->overflow = true;
                       return 0;
                     }
                     s->body.append(p, n);
                     return n;
                   });
  std::string too_large = "The update manifest at " + url + " is larger than " +
                          std::to_string(max_bytes) + " bytes";
  perform(c.get(), url, sink.overflow, too_large.c_str(), "");
  return std::move(sink.body);
}

void download_to(const std::string& url, const HttpPolicy& policy, int fd, uint64_t max_bytes,
                 const std::function<void(const DownloadReport&)>& report) {
  Curl c = make_handle(url, policy);
  // No content encoding: the byte counts must be those of the announced size.
  struct Sink {
    CURL* curl;
    int fd;
    uint64_t max;
    uint64_t received = 0;
    uint64_t unreported = 0;
    bool started = false;
    bool overflow = false;
    std::string write_error;
    std::chrono::steady_clock::time_point last{};
    const std::function<void(const DownloadReport&)>* report;

    void start() {
      if (started) return;
      started = true;
      curl_off_t len = -1;
      curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
      std::optional<uint64_t> total;
      if (len >= 0) total = static_cast<uint64_t>(len);
      if (total && *total > max) overflow = true;
      (*report)({DownloadReport::Kind::kStarted, total, 0});
      last = std::chrono::steady_clock::now();
    }
    void flush() {
      if (unreported == 0) return;
      (*report)({DownloadReport::Kind::kProgress, std::nullopt, unreported});
      unreported = 0;
      last = std::chrono::steady_clock::now();
    }
  } sink{c.get(), fd, max_bytes};
  sink.report = &report;
  // An announced length over the cap ends the transfer at its headers.
  curl_easy_setopt(c.get(), CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<uint64_t>(max_bytes, INT64_MAX)));
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION,
                   +[](char* p, size_t size, size_t count, void* d) -> size_t {
                     auto* s = static_cast<Sink*>(d);
                     size_t n = size * count;
                     long status = 0;
                     curl_easy_getinfo(s->curl, CURLINFO_RESPONSE_CODE, &status);
                     if (status >= 400) return n;  // an error page is not the package
                     s->start();
                     if (s->overflow || s->received + n > s->max) {
                       s->overflow = true;
                       return 0;
                     }
                     for (size_t done = 0; done < n;) {
                       ssize_t w = write(s->fd, p + done, n - done);
                       if (w < 0 && errno == EINTR) continue;
                       if (w <= 0) {
                         s->write_error = std::string("Could not write the update: ") +
                                          std::strerror(errno);
                         return 0;
                       }
                       done += static_cast<size_t>(w);
                     }
                     s->received += n;
                     s->unreported += n;
                     if (std::chrono::steady_clock::now() - s->last >= std::chrono::milliseconds(100))
                       s->flush();
                     return n;
                   });
  std::string too_large = "The update at " + url + " is larger than " +
                          std::to_string(max_bytes) + " bytes";
  perform(c.get(), url, sink.overflow, too_large.c_str(), sink.write_error);
  sink.start();  // an empty body still starts and finishes
  sink.flush();
  report({DownloadReport::Kind::kFinished, std::nullopt, 0});
}

}  // namespace bc::update
