// The encrypted container: the one sealed format of backup files and sync
// device files. Layout, 48 + n bytes for n bytes of plaintext:
//   "BCB1" | salt (16) | nonce (12) | AES-256-GCM ciphertext (n) | tag (16)
// The key is Argon2id (v0x13, 19456 KiB, 2 passes, 1 lane) of the passphrase
// and the salt; no associated data. Salt and nonce are fresh OS random bytes
// for every sealing. The passphrase is the only secret, and nothing tells a
// wrong one from a damaged file.
//
// No state: every call stands alone and may run on any thread.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace bc::backup {

inline constexpr const char* kNotABackup = "Not a Brindlecove backup file.";
inline constexpr const char* kWrongPassphrase = "Wrong passphrase or corrupt backup file.";

inline constexpr size_t kSaltLen = 16;
inline constexpr size_t kNonceLen = 12;
inline constexpr size_t kTagLen = 16;
inline constexpr size_t kHeaderLen = 4 + kSaltLen + kNonceLen;  // 32
inline constexpr size_t kOverhead = kHeaderLen + kTagLen;        // 48

// Seals plaintext (any bytes) with the passphrase's UTF-8 bytes exactly as
// given. Throws Error with the random source's, the key derivation's or the
// cipher's text.
std::string encrypt(std::string_view plaintext, std::string_view passphrase);

// Opens a container. Throws Error: kNotABackup (shorter than 32 bytes or
// another magic), kWrongPassphrase (tag fails, or too short for a tag), or the
// key derivation's text. No plaintext is released when the tag fails.
std::string decrypt(std::string_view container, std::string_view passphrase);

// The same sealing without a second copy of a large plaintext: buf holds
// kHeaderLen bytes of room, then the plaintext, then kTagLen bytes of room;
// on return it holds the container.
void encrypt_in_place(std::span<char> buf, std::string_view passphrase);

// A sealing's fresh salt and nonce with the key derived for them. The
// derivation is the slow part of a sealing and needs no plaintext, so it can
// run while the plaintext is still being made. Every copy is wiped when it
// goes.
struct SealKey {
  uint8_t salt[kSaltLen];
  uint8_t nonce[kNonceLen];
  std::array<uint8_t, 32> key;
  ~SealKey();
};

// Throws Error with the random source's or the key derivation's text.
SealKey new_seal_key(std::string_view passphrase);

// encrypt_in_place with a key made ahead; each SealKey seals one buffer only
// (its nonce must never be used twice).
void seal_in_place(std::span<char> buf, const SealKey& k);

// A sealing made piece by piece, for a plaintext made and written out as it
// goes: header(), then seal() over each piece in order, then tag(). The
// bytes are those seal_in_place gives. The key must outlive the sealer.
class Sealer {
 public:
  explicit Sealer(const SealKey& k);
  ~Sealer();
  Sealer(const Sealer&) = delete;
  Sealer& operator=(const Sealer&) = delete;

  std::array<char, kHeaderLen> header() const;
  // Encrypts the next piece of plaintext where it lies.
  void seal(std::span<char> piece);
  // Ends the sealing; nothing may be sealed after it.
  std::array<char, kTagLen> tag();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The same opening over the caller's buffer: the plaintext is decrypted
// where the ciphertext was, and the result views it inside buf. When the
// opening fails, the decrypted bytes are wiped before the throw.
std::string_view decrypt_in_place(std::span<char> buf, std::string_view passphrase);

// The 32-byte cipher key. Throws Error with the derivation's text.
std::array<uint8_t, 32> derive_key(std::string_view passphrase, const uint8_t salt[16]);

}  // namespace bc::backup
