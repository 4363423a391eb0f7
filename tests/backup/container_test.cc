#include "backup/container.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/error_of.h"
#include "util/error.h"

namespace bc::backup {
namespace {

std::string hex(const uint8_t* b, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

std::string unhex(std::string_view h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// Argon2id v0x13, 19456 KiB, 2 passes, 1 lane through libsodium.
std::array<uint8_t, 32> sodium_key(std::string_view pass, const uint8_t salt[16]) {
  std::array<uint8_t, 32> key{};
  EXPECT_EQ(crypto_pwhash(key.data(), key.size(), pass.data(), pass.size(), salt, 2,
                          size_t{19456} * 1024, crypto_pwhash_ALG_ARGON2ID13),
            0);
  return key;
}

using test::error_of;

class ContainerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
};

TEST_F(ContainerTest, KeyDerivationMatchesFrozenVector) {
  uint8_t salt[16];
  for (int i = 0; i < 16; ++i) salt[i] = static_cast<uint8_t>(i);
  // Computed with libsodium's crypto_pwhash (ALG_ARGON2ID13, opslimit 2,
  // memlimit 19456 KiB); any change of algorithm, version or cost breaks it.
  const std::string expected = "818259b6310026a8e0dbac5d2e6927abcfdb07b32258fac4f61b18b80f929085";
  auto oracle = sodium_key("correct horse battery staple", salt);
  ASSERT_EQ(hex(oracle.data(), oracle.size()), expected);
  auto key = derive_key("correct horse battery staple", salt);
  EXPECT_EQ(hex(key.data(), key.size()), expected);
}

TEST_F(ContainerTest, KeyDerivationMatchesSecondImplementation) {
  uint8_t salt[16];
  randombytes_buf(salt, sizeof salt);
  const std::string nfc = "caf\xc3\xa9";   // café, precomposed
  const std::string nfd = "cafe\xcc\x81";  // café, combining accent
  for (std::string pass : {std::string(), std::string("p\xc3\xa4sswrd "), nfc, nfd,
                           std::string(300, 'x')}) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(derive_key(pass, salt), sodium_key(pass, salt));
  }
  // Bytes exactly as given: another normalisation or a trailing blank is
  // another key.
  EXPECT_NE(derive_key(nfc, salt), derive_key(nfd, salt));
  EXPECT_NE(derive_key("secret", salt), derive_key("secret ", salt));
}

TEST_F(ContainerTest, RoundTripAndLayout) {
  for (const std::string& plain : {std::string(), std::string("{\"version\":1}"),
                                   std::string("\0\xff binary", 9), std::string(100000, 'a')}) {
    std::string c = encrypt(plain, "passphrase");
    ASSERT_EQ(c.size(), plain.size() + 48);
    EXPECT_EQ(c.substr(0, 4), "BCB1");
    EXPECT_EQ(decrypt(c, "passphrase"), plain);
  }
}

TEST_F(ContainerTest, SealingTwiceGivesDifferentBytesSamePlaintext) {
  std::string a = encrypt("same data", "pw");
  std::string b = encrypt("same data", "pw");
  EXPECT_NE(a, b);
  EXPECT_NE(a.substr(4, 16), b.substr(4, 16));   // salt
  EXPECT_NE(a.substr(20, 12), b.substr(20, 12)); // nonce
  EXPECT_EQ(decrypt(a, "pw"), "same data");
  EXPECT_EQ(decrypt(b, "pw"), "same data");
}

TEST_F(ContainerTest, OpensContainerBuiltByAnotherImplementation) {
  // Sealed by libsodium (Argon2id + its own AES-256-GCM): passphrase
  // "correct horse battery staple", salt 00..0f, nonce a0..ab.
  std::string c = "BCB1" + unhex("000102030405060708090a0b0c0d0e0f") +
                  unhex("a0a1a2a3a4a5a6a7a8a9aaab") +
                  unhex("1c9be2187facb3d80ca9eee88174c422911678d5e3a9c1750e326682a1");
  EXPECT_EQ(decrypt(c, "correct horse battery staple"), "{\"version\":1}");
}

TEST_F(ContainerTest, SealedContainerOpensWithAnotherImplementation) {
  if (!crypto_aead_aes256gcm_is_available()) GTEST_SKIP() << "no AES-GCM in libsodium on this CPU";
  const std::string plain = "sealed here, opened there";
  std::string c = encrypt(plain, "pw");
  auto key = sodium_key("pw", reinterpret_cast<const uint8_t*>(c.data() + 4));
  std::vector<unsigned char> out(plain.size());
  unsigned long long len = 0;
  ASSERT_EQ(crypto_aead_aes256gcm_decrypt(
                out.data(), &len, nullptr, reinterpret_cast<const unsigned char*>(c.data() + 32),
                c.size() - 32, nullptr, 0, reinterpret_cast<const unsigned char*>(c.data() + 20),
                key.data()),
            0);
  EXPECT_EQ(std::string(out.begin(), out.end()), plain);
}

TEST_F(ContainerTest, OpeningFailures) {
  const std::string good = encrypt("0123456789abcdef-payload", "right");
  auto flipped = [&](size_t at) {
    std::string c = good;
    c[at] = static_cast<char>(c[at] ^ 0x01);
    return c;
  };
  struct Case {
    const char* name;
    std::string input;
    std::string pass;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"empty", "", "right", kNotABackup},
      {"31 bytes with magic", "BCB1" + std::string(27, 'x'), "right", kNotABackup},
      {"magic in lower case", "bcb1" + good.substr(4), "right", kNotABackup},
      {"other magic", "BCB2" + good.substr(4), "right", kNotABackup},
      {"32 bytes", good.substr(0, 32), "right", kWrongPassphrase},
      {"47 bytes", good.substr(0, 47), "right", kWrongPassphrase},
      {"truncated by one", good.substr(0, good.size() - 1), "right", kWrongPassphrase},
      {"one byte appended", good + "x", "right", kWrongPassphrase},
      {"salt changed", flipped(4), "right", kWrongPassphrase},
      {"nonce changed", flipped(25), "right", kWrongPassphrase},
      {"ciphertext changed", flipped(33), "right", kWrongPassphrase},
      {"tag changed", flipped(good.size() - 1), "right", kWrongPassphrase},
      {"wrong passphrase", good, "wrong", kWrongPassphrase},
      {"trailing blank", good, "right ", kWrongPassphrase},
      {"empty passphrase", good, "", kWrongPassphrase},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(error_of([&] { decrypt(k.input, k.pass); }), k.text);
  }
  EXPECT_EQ(decrypt(good, "right"), "0123456789abcdef-payload");
}

TEST_F(ContainerTest, InPlaceFormsMatchAndReleaseNothingOnFailure) {
  const std::string plain = "top secret: the quarterly numbers";
  std::string buf = std::string(kHeaderLen, '\0') + plain + std::string(kTagLen, '\0');
  encrypt_in_place(buf, "pw");
  EXPECT_EQ(buf.find("secret"), std::string::npos);
  EXPECT_EQ(decrypt(buf, "pw"), plain);

  std::string opened = buf;
  EXPECT_EQ(decrypt_in_place(opened, "pw"), plain);

  std::string tampered = buf;
  tampered.back() = static_cast<char>(tampered.back() ^ 1);
  EXPECT_EQ(error_of([&] { decrypt_in_place(tampered, "pw"); }), kWrongPassphrase);
  EXPECT_EQ(tampered.find("secret"), std::string::npos);

  std::string too_small(kOverhead - 1, '\0');
  EXPECT_THROW(encrypt_in_place(too_small, "pw"), Error);
}

TEST_F(ContainerTest, EveryChangedByteFailsTheOpening) {
  const std::string good = encrypt("abc", "pw");
  for (size_t at = 4; at < good.size(); ++at) {
    std::string c = good;
    c[at] = static_cast<char>(c[at] ^ 0x80);
    EXPECT_EQ(error_of([&] { decrypt(c, "pw"); }), kWrongPassphrase) << "byte " << at;
  }
}

}  // namespace
}  // namespace bc::backup
