// A small HTTPS/1.1 server on 127.0.0.1 for the updater's tests, with a
// certificate authority of its own made at start (its PEM file is what the
// client trusts). Each route answers one canned response; every connection
// closes after its answer.
#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace bc::test {

struct Route {
  int status = 200;
  std::string body;
  bool content_length = true;  // false: the body ends when the connection does
  std::string location;        // set: a redirect there
  std::string length;          // set: announced as the Content-Length instead
  bool hold = false;           // keep the connection open after the answer, until the client closes it
};

class HttpsServer {
 public:
  explicit HttpsServer(const std::filesystem::path& dir);
  ~HttpsServer();
  void route(const std::string& path, Route r);
  std::string url(const std::string& path) const;
  const std::filesystem::path& ca_file() const { return ca_file_; }

 private:
  void serve();
  std::filesystem::path ca_file_;
  void* ctx_ = nullptr;  // SSL_CTX
  int listen_fd_ = -1;
  int port_ = 0;
  bool stopping_ = false;
  std::mutex m_;
  std::map<std::string, Route> routes_;
  std::thread thread_;
};

}  // namespace bc::test
