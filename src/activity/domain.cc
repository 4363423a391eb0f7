#include "activity/domain.h"

#include <curl/curl.h>

#include <memory>

namespace bc::activity {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlStr {
  char* p = nullptr;
  ~CurlStr() { curl_free(p); }
};

}  // namespace

std::optional<std::string> domain_of(std::string_view url) {
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u) return std::nullopt;
  std::string text(url);
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;

  CurlStr scheme;
  if (curl_url_get(u.get(), CURLUPART_SCHEME, &scheme.p, 0) != CURLUE_OK) return std::nullopt;
  std::string_view s(scheme.p);  // curl gives the scheme in lower case
  if (s != "https" && s != "http") return std::nullopt;

  CurlStr host;
  if (curl_url_get(u.get(), CURLUPART_HOST, &host.p, 0) != CURLUE_OK) return std::nullopt;
  std::string h(host.p);
  for (char& c : h)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (h.size() >= 4 && h.compare(0, 4, "www.") == 0) h.erase(0, 4);
  if (h.empty()) return std::nullopt;
  return h;
}

}  // namespace bc::activity
