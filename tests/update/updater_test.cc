#include "update/updater.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <numeric>

#include "https_server.h"
#include "support/file_text.h"
#include "support/test_app.h"
#include "update/minisign.h"
#include "update/semver.h"
#include "util/error.h"

namespace bc::update {
namespace {

namespace fs = std::filesystem;

std::string b64(const std::string& raw) {
  std::string out(sodium_base64_encoded_len(raw.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(raw.data()),
                    raw.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

std::string bytes(const unsigned char* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// A signing key of the test's own, in the minisign forms.
struct TestKey {
  unsigned char pk[32], sk[64];
  std::string id;  // 8 bytes
  explicit TestKey(char id_byte = 'K') : id(8, id_byte) {
    if (sodium_init() < 0) throw std::runtime_error("sodium");
    crypto_sign_keypair(pk, sk);
  }
  std::string public_doc() const {
    return "untrusted comment: minisign public key: 4B4B4B4B4B4B4B4B\n" + b64("Ed" + id + bytes(pk, 32)) + "\n";
  }
  std::string public_b64() const { return b64(public_doc()); }
  // The release signing's comment, naming the version it signs.
  static std::string comment_for(const std::string& version) {
    return "timestamp:1797400000\tfile:brindlecove\tversion:" + version;
  }
  std::string sign(const std::string& content, const std::string& version = "0.27.0", bool hashed = true) const {
    return sign_with_comment(content, comment_for(version), hashed);
  }
  std::string sign_with_comment(const std::string& content, const std::string& comment, bool hashed = true) const {
    std::string msg = content;
    if (hashed) {
      unsigned char h[64];
      crypto_generichash(h, 64, reinterpret_cast<const unsigned char*>(content.data()), content.size(), nullptr, 0);
      msg = bytes(h, 64);
    }
    unsigned char sig[64], global[64];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), sk);
    std::string g = bytes(sig, 64) + comment;
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(g.data()), g.size(), sk);
    std::string doc = "untrusted comment: signature from minisign secret key\n" +
                      b64(std::string(hashed ? "ED" : "Ed") + id + bytes(sig, 64)) + "\n" +
                      "trusted comment: " + comment + "\n" + b64(bytes(global, 64)) + "\n";
    return b64(doc);
  }
};

TEST(SemVer, OrdersAsReleaseManifestsMean) {
  struct Case {
    const char *a, *b;
    int want;
  } cases[] = {
      {"0.26.10", "0.26.9", 1},  {"0.27.0-beta", "0.27.0", -1}, {"0.26.1", "0.26.1", 0},
      {"v0.27.0", "0.26.1", 1},  {"1.0.0+build.7", "1.0.0", 0},  {"1.0.0-alpha", "1.0.0-alpha.1", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1}, {"1.0.0-beta.2", "1.0.0-beta.11", -1},
      {"0.26.0", "0.26.1", -1}, {"10.0.0", "9.99.99", 1},
  };
  for (const Case& c : cases) {
    auto a = parse_semver(c.a), b = parse_semver(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    int got = compare(*a, *b);
    EXPECT_EQ((got > 0) - (got < 0), c.want) << c.a << " vs " << c.b;
  }
  for (const char* bad : {"", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b", "latest"})
    EXPECT_FALSE(parse_semver(bad)) << bad;
}

TEST(Minisign, ParsesBothCommentFormsAndRefusesOtherKeys) {
  TestKey k;
  PublicKey a = parse_public_key(k.public_b64());
  EXPECT_EQ(std::string(a.key_id.begin(), a.key_id.end()), k.id);
  // The tool itself writes the comment without the colon: one byte shorter.
  std::string doc = "untrusted comment: minisign public key 4B4B4B4B4B4B4B4B\n" + b64("Ed" + k.id + bytes(k.pk, 32)) + "\n";
  EXPECT_EQ(doc.size(), 113u);
  EXPECT_EQ(b64(doc).size(), 152u);
  EXPECT_NO_THROW(parse_public_key(b64(doc)));
  EXPECT_THROW(parse_public_key("not base64!"), Error);
  EXPECT_THROW(parse_public_key(b64("untrusted comment: x\n" + b64("XX" + k.id + bytes(k.pk, 32)) + "\n")), Error);
}

// BC_UPDATE_TARGET names an installed executable (the install test sets it):
// then only the test that must leave its target alone runs, against it.
const char* installed_target() {
  const char* t = std::getenv("BC_UPDATE_TARGET");
  return t && *t ? t : nullptr;
}

class UpdaterTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HttpsServer server{dir.path()};
  TestKey key;
  fs::path target = dir.path() / "app" / "brindlecove";
  std::string package = std::string(300000, 'P') + "new build";
  std::string original = "old build";
  long files_beside = 1;  // in the target's folder, the target included

  void SetUp() override {
    if (installed_target()) {
      if (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) !=
          "AnythingThatDoesNotVerifyLeavesTheExecutableAsItWas")
        GTEST_SKIP() << "replaces its target";
      target = installed_target();
      original = test::slurp(target);
      ASSERT_FALSE(original.empty()) << target;
      files_beside = std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator());
      return;
    }
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << "old build";
    chmod(target.c_str(), 0755);
  }

  long count_beside() const {
    return std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator());
  }

  UpdaterConfig config(const std::string& version = "0.26.1") {
    UpdaterConfig c;
    c.endpoint = server.url("/latest.json");
    c.public_key = key.public_b64();
    c.current_version = version;
    c.target = target;
    c.platform = "linux-x86_64";
    c.policy.ca_file = server.ca_file().string();
    return c;
  }

  void publish(const std::string& version, const std::string& signature, const char* notes = "Faster reports",
               const std::string& url_path = "/brindlecove-new") {
    nlohmann::json m = {{"version", version}, {"pub_date", "2026-12-01T10:00:00Z"},
                        {"platforms", {{"linux-x86_64", {{"url", server.url(url_path)}, {"signature", signature}}}}}};
    if (notes) m["notes"] = notes;
    server.route("/latest.json", {200, m.dump()});
  }

  // Installs and returns the reported sum; checks the order of reports.
  uint64_t install(const Offer& offer, std::optional<uint64_t>* total = nullptr) {
    uint64_t sum = 0;
    int started = 0, finished = 0;
    Updater(config()).download_and_install(offer, [&](const DownloadReport& r) {
      switch (r.kind) {
        case DownloadReport::Kind::kStarted:
          EXPECT_EQ(started++, 0);
          if (total) *total = r.total;
          break;
        case DownloadReport::Kind::kProgress:
          EXPECT_EQ(started, 1);
          EXPECT_EQ(finished, 0);
          sum += r.chunk;
          break;
        case DownloadReport::Kind::kFinished:
          ++finished;
          break;
      }
    });
    EXPECT_EQ(finished, 1);
    return sum;
  }

  std::string target_text() { return test::slurp(target); }
};

TEST_F(UpdaterTest, OffersOnlyAStrictlyNewerVersion) {
  publish("0.26.1", key.sign(package));
  EXPECT_EQ(Updater(config()).check(), std::nullopt);
  publish("0.26.0", key.sign(package));
  EXPECT_EQ(Updater(config()).check(), std::nullopt);
  publish("0.27.0-beta", key.sign(package));
  EXPECT_EQ(Updater(config("0.27.0")).check(), std::nullopt);

  publish("0.26.10", key.sign(package));
  std::optional<Offer> o = Updater(config("0.26.9")).check();
  ASSERT_TRUE(o);
  EXPECT_EQ(o->version, "0.26.10");
  EXPECT_EQ(o->current_version, "0.26.9");
  EXPECT_EQ(o->notes, "Faster reports");
  EXPECT_EQ(o->date, "2026-12-01T10:00:00Z");

  publish("0.27.0", key.sign(package), nullptr);
  o = Updater(config()).check();
  ASSERT_TRUE(o);
  EXPECT_EQ(o->notes, std::nullopt);
}

TEST_F(UpdaterTest, BadManifestsAreErrorsWithTheirReason) {
  struct Case {
    test::Route route;
    const char* expect;
  } cases[] = {
      {{404, "gone"}, "answered 404"},
      {{500, "broken"}, "answered 500"},
      {{200, "<html>not json</html>"}, "not valid JSON"},
      {{200, std::string(2 << 20, ' ')}, "larger than"},
      {{200, R"({"version":"0.27.0"})"}, "no platforms"},
      {{200, R"({"version":"soon","platforms":{}})"}, "is not a version"},
      {{200, R"({"version":"0.27.0","platforms":{"linux-x86_64":{"url":"https://x/y"}}})"}, "no package signature"},
  };
  for (const Case& c : cases) {
    server.route("/latest.json", c.route);
    try {
      Updater(config()).check();
      ADD_FAILURE() << "no error for " << c.expect;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
  }
}

TEST_F(UpdaterTest, PlainHttpIsRefusedAsEndpointAndAsRedirect) {
  UpdaterConfig c = config();
  c.endpoint = "http://127.0.0.1:9/latest.json";
  EXPECT_THROW(Updater(c).check(), Error);
  server.route("/latest.json", {302, "", true, "http://127.0.0.1:9/latest.json"});
  EXPECT_THROW(Updater(config()).check(), Error);
  // An HTTPS redirect is followed.
  publish("0.27.0", key.sign(package));
  server.route("/moved.json", {302, "", true, server.url("/latest.json")});
  c = config();
  c.endpoint = server.url("/moved.json");
  EXPECT_TRUE(Updater(c).check());
}

TEST_F(UpdaterTest, InstallsAVerifiedPackageOverTheExecutableWithAndWithoutALength) {
  for (bool length : {true, false}) {
    SCOPED_TRACE(length ? "with Content-Length" : "close-delimited");
    std::ofstream(target, std::ios::binary | std::ios::trunc) << "old build";
    server.route("/brindlecove-new", {200, package, length});
    publish("0.27.0", key.sign(package));
    std::optional<Offer> o = Updater(config()).check();
    ASSERT_TRUE(o);
    std::optional<uint64_t> total;
    EXPECT_EQ(install(*o, &total), package.size());
    if (length) EXPECT_EQ(total, package.size());
    else EXPECT_EQ(total, std::nullopt);
    EXPECT_EQ(target_text(), package);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1)
        << "no staging file is left";
  }
  // The legacy form signs the file itself.
  std::ofstream(target, std::ios::binary | std::ios::trunc) << "old build";
  publish("0.27.0", key.sign(package, "0.27.0", false));
  install(*Updater(config()).check());
  EXPECT_EQ(target_text(), package);
}

TEST_F(UpdaterTest, AnythingThatDoesNotVerifyLeavesTheExecutableAsItWas) {
  server.route("/brindlecove-new", {200, package});
  TestKey other('K');  // same id, another key
  TestKey other_id('Z');
  std::string tampered_comment;
  {
    std::vector<unsigned char> raw(2048);
    size_t n = 0;
    std::string s = key.sign(package);
    sodium_base642bin(raw.data(), raw.size(), s.data(), s.size(), nullptr, &n, nullptr, sodium_base64_VARIANT_ORIGINAL);
    std::string doc(raw.begin(), raw.begin() + static_cast<long>(n));
    doc.replace(doc.find("file:brindlecove"), 16, "file:other-build");
    tampered_comment = b64(doc);
  }
  struct Case {
    const char* what;
    std::string signature;
    std::string served;
    const char* expect;
  } cases[] = {
      {"tampered file", key.sign(package), package + "x", "does not match"},
      {"tampered trusted comment", tampered_comment, package, "trusted comment"},
      {"another key id", other_id.sign(package), package, "another key"},
      {"another key", other.sign(package), package, "does not match"},
      // An older package keeps a valid signature: the version under it must
      // be the one offered.
      {"an older release's package", key.sign(package, "0.26.0"), package,
       "The update's signature is for version 0.26.0, not for the offered 0.27.0"},
      {"a version with more after it", key.sign(package, "0.27.0-beta"), package, "is for version 0.27.0-beta"},
      {"no version at all", key.sign_with_comment(package, "timestamp:1797400000\tfile:brindlecove"), package,
       "The update's signature names no version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.route("/brindlecove-new", {200, c.served});
    publish("0.27.0", c.signature);
    std::optional<Offer> o = Updater(config()).check();
    ASSERT_TRUE(o);
    try {
      install(*o);
      ADD_FAILURE() << "installed";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
    EXPECT_TRUE(target_text() == original) << "the executable changed";
    EXPECT_EQ(count_beside(), files_beside);
  }
}

TEST_F(UpdaterTest, AProgramThatIsNoInstallationIsRefusedBeforeDownloading) {
  server.route("/brindlecove-new", {200, package});
  publish("0.27.0", key.sign(package));
  UpdaterConfig c = config();
  c.refusal = "This copy runs from its build folder";
  std::optional<Offer> o = Updater(c).check();
  ASSERT_TRUE(o) << "checking still works";
  try {
    Updater(c).download_and_install(*o, [](const DownloadReport&) { ADD_FAILURE() << "downloaded"; });
    ADD_FAILURE() << "installed";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), c.refusal);
  }
  EXPECT_EQ(target_text(), "old build");
  EXPECT_EQ(count_beside(), 1);
}

TEST(Updater, KnowsWhatLiesInsideAFolder) {
  test::TempDir dir;
  fs::path build = dir.path() / "build";
  fs::create_directories(build / "src" / "shell");
  fs::create_directories(dir.path() / "prefix" / "bin");
  fs::create_directory_symlink(build, dir.path() / "link-to-build");
  struct Case {
    fs::path file, folder;
    bool want;
  } cases[] = {
      {build / "src" / "shell" / "brindlecove", build, true},
      {build / "brindlecove", build, true},
      {dir.path() / "link-to-build" / "src" / "shell" / "brindlecove", build, true},
      {build / ".." / "prefix" / "bin" / "brindlecove", build, false},
      {dir.path() / "prefix" / "bin" / "brindlecove", build, false},
      {dir.path() / "build-asan" / "brindlecove", build, false},  // a sibling sharing the prefix
      {build, build, false},
      {build / "brindlecove", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lies_inside(c.file, c.folder), c.want) << c.file << " in " << c.folder;
}

// The release script's signature is one the updater takes, and only for
// the version it was made for.
TEST_F(UpdaterTest, TheReleaseScriptSignsWhatTheUpdaterInstalls) {
  fs::path pub = dir.path() / "release.pub", sec = dir.path() / "release.key", pkg = dir.path() / "brindlecove";
  std::ofstream(pkg, std::ios::binary) << package;
  std::string gen = "minisign -G -W -f -p '" + pub.string() + "' -s '" + sec.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(gen.c_str()), 0) << "minisign is missing";
  auto sign = [&](const std::string& version) {
    fs::path out = dir.path() / "sig.txt";
    std::string cmd = std::string("bash '") + BC_SIGN_SCRIPT + "' '" + sec.string() + "' '" + pkg.string() + "' " +
                      version + " >'" + out.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string s = test::slurp(out);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  };
  UpdaterConfig c = config();
  c.public_key = b64(test::slurp(pub));
  server.route("/brindlecove-new", {200, package});

  publish("0.27.0", sign("0.26.0"));
  std::optional<Offer> o = Updater(c).check();
  ASSERT_TRUE(o);
  EXPECT_THROW(Updater(c).download_and_install(*o, [](const DownloadReport&) {}), Error);
  EXPECT_EQ(target_text(), "old build");

  publish("0.27.0", sign("0.27.0"));
  o = Updater(c).check();
  ASSERT_TRUE(o);
  Updater(c).download_and_install(*o, [](const DownloadReport&) {});
  EXPECT_EQ(target_text(), package);
}

TEST_F(UpdaterTest, TheVersionFieldMayStandAnywhereInTheComment) {
  server.route("/brindlecove-new", {200, package});
  publish("0.27.0", key.sign_with_comment(package, "version:0.27.0\tfile:brindlecove"));
  install(*Updater(config()).check());
  EXPECT_EQ(target_text(), package);
}

TEST_F(UpdaterTest, APackageOverTheCapIsRefusedAtOnce) {
  EXPECT_EQ(UpdaterConfig().max_package_bytes, 512ull << 20);
  publish("0.27.0", key.sign(package));
  std::optional<Offer> o = Updater(config()).check();
  ASSERT_TRUE(o);
  struct Case {
    const char* what;
    test::Route route;
  } cases[] = {
      // A server that announces the real cap's worth and more, then stalls:
      // the refusal comes at the headers, not after a download or a time-out.
      {"announced length", {200, "PPPP", true, "", std::to_string((512ull << 20) + 1), true}},
      {"announced length far beyond", {200, "PPPP", true, "", "99999999999999", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.route("/brindlecove-new", c.route);
    UpdaterConfig cfg = config();
    cfg.policy.low_speed_window_s = 4;
    try {
      Updater(cfg).download_and_install(*o, [](const DownloadReport&) {});
      ADD_FAILURE() << "installed";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("is larger than 536870912 bytes"), std::string::npos) << e.what();
    }
    EXPECT_EQ(target_text(), "old build");
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
  }
  // Bytes past a smaller cap, with and without an announced length.
  for (bool length : {true, false}) {
    SCOPED_TRACE(length ? "with Content-Length" : "close-delimited");
    server.route("/brindlecove-new", {200, package, length});
    UpdaterConfig cfg = config();
    cfg.max_package_bytes = package.size() - 1;
    uint64_t written = 0;
    try {
      Updater(cfg).download_and_install(*o, [&](const DownloadReport& r) { written += r.chunk; });
      ADD_FAILURE() << "installed";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("is larger than"), std::string::npos) << e.what();
    }
    EXPECT_LE(written, cfg.max_package_bytes);
    EXPECT_EQ(target_text(), "old build");
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
  }
  // Exactly the cap is taken.
  server.route("/brindlecove-new", {200, package});
  UpdaterConfig cfg = config();
  cfg.max_package_bytes = package.size();
  Updater(cfg).download_and_install(*o, [](const DownloadReport&) {});
  EXPECT_EQ(target_text(), package);
}

TEST_F(UpdaterTest, APackageRedirectedToPlainHttpIsRefused) {
  publish("0.27.0", key.sign(package));
  std::optional<Offer> o = Updater(config()).check();
  ASSERT_TRUE(o);
  server.route("/brindlecove-new", {302, "", true, "http://127.0.0.1:9/brindlecove-new"});
  EXPECT_THROW(install(*o), Error);
  EXPECT_EQ(target_text(), "old build");
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
  // To HTTPS it is followed.
  server.route("/brindlecove-new", {302, "", true, server.url("/package")});
  server.route("/package", {200, package});
  install(*o);
  EXPECT_EQ(target_text(), package);
}

TEST_F(UpdaterTest, AnInstallationItCannotWriteIsRefusedBeforeDownloading) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  server.route("/brindlecove-new", {200, package});
  publish("0.27.0", key.sign(package));
  std::optional<Offer> o = Updater(config()).check();
  ASSERT_TRUE(o);
  chmod(target.parent_path().c_str(), 0555);
  EXPECT_THROW(install(*o), Error);
  chmod(target.parent_path().c_str(), 0755);
  EXPECT_EQ(target_text(), "old build");
}

}  // namespace
}  // namespace bc::update
