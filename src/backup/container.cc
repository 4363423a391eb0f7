#include "backup/container.h"

#include <argon2.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "util/error.h"
#include "util/file_io.h"

namespace bc::backup {
namespace {

constexpr char kMagic[4] = {'B', 'C', 'B', '1'};
constexpr uint32_t kMemoryKiB = 19456;
constexpr uint32_t kPasses = 2;
constexpr uint32_t kLanes = 1;
// AES-GCM's limits on one message, as the container states them.
constexpr uint64_t kMaxPlaintext = uint64_t{1} << 36;
constexpr uint64_t kMaxBody = kMaxPlaintext + kTagLen;
constexpr const char* kNoRoom = "no room for the container's header and tag";
// EVP's update calls take int lengths.
constexpr size_t kChunk = size_t{1} << 30;

// Fills buf from the kernel's random source, across short reads and signals.
void os_random(uint8_t* buf, size_t n) {
  while (n > 0) {
    ssize_t got = getrandom(buf, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Error(os_error_text(errno));
    }
    buf += got;
    n -= static_cast<size_t>(got);
  }
}

std::string openssl_error(const char* fallback) {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return fallback;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// The key is wiped whichever way the scope is left.
struct WipedKey {
  std::array<uint8_t, 32> bytes;
  ~WipedKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

CipherCtx new_gcm(bool encrypting, const uint8_t* key, const uint8_t* nonce) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  const char* what = encrypting ? "AES-256-GCM encryption failed" : "AES-256-GCM decryption failed";
  if (!ctx) throw Error(openssl_error(what));
  auto init = encrypting ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
  if (init(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceLen),
                          nullptr) != 1 ||
      init(ctx.get(), nullptr, nullptr, key, nonce) != 1) {
    throw Error(openssl_error(what));
  }
  return ctx;
}

}  // namespace

std::array<uint8_t, 32> derive_key(std::string_view passphrase, const uint8_t salt[16]) {
  if (passphrase.size() > ARGON2_MAX_PWD_LENGTH) {
    throw Error(argon2_error_message(ARGON2_PWD_TOO_LONG));
  }
  std::array<uint8_t, 32> key{};
  argon2_context ctx{};
  ctx.out = key.data();
  ctx.outlen = static_cast<uint32_t>(key.size());
  // Argon2 only reads the password; the cast is the C API's.
  ctx.pwd = reinterpret_cast<uint8_t*>(const_cast<char*>(passphrase.data()));
  ctx.pwdlen = static_cast<uint32_t>(passphrase.size());
  ctx.salt = const_cast<uint8_t*>(salt);
  ctx.saltlen = kSaltLen;
  ctx.t_cost = kPasses;
  ctx.m_cost = kMemoryKiB;
  ctx.lanes = kLanes;
  ctx.threads = 1;
  ctx.version = ARGON2_VERSION_13;
  ctx.flags = ARGON2_DEFAULT_FLAGS;
  int rc = argon2_ctx(&ctx, Argon2_id);
  if (rc != ARGON2_OK) {
    OPENSSL_cleanse(key.data(), key.size());
    throw Error(argon2_error_message(rc));
  }
  return key;
}

SealKey::~SealKey() { OPENSSL_cleanse(key.data(), key.size()); }

SealKey new_seal_key(std::string_view passphrase) {
  SealKey k;
  os_random(k.salt, sizeof k.salt);
  os_random(k.nonce, sizeof k.nonce);
  k.key = derive_key(passphrase, k.salt);
  return k;
}

struct Sealer::Impl {
  const SealKey& key;
  CipherCtx ctx;
  uint64_t sealed = 0;
};

Sealer::Sealer(const SealKey& k) : impl_(new Impl{k, new_gcm(true, k.key.data(), k.nonce)}) {}

Sealer::~Sealer() = default;

std::array<char, kHeaderLen> Sealer::header() const {
  std::array<char, kHeaderLen> h;
  std::memcpy(h.data(), kMagic, 4);
  std::memcpy(h.data() + 4, impl_->key.salt, kSaltLen);
  std::memcpy(h.data() + 4 + kSaltLen, impl_->key.nonce, kNonceLen);
  return h;
}

void Sealer::seal(std::span<char> piece) {
  if (piece.size() > kMaxPlaintext - impl_->sealed) throw Error("plaintext too large for AES-256-GCM");
  impl_->sealed += piece.size();
  // GCM encrypts in place: output and input are the same bytes.
  auto* body = reinterpret_cast<uint8_t*>(piece.data());
  for (size_t done = 0; done < piece.size();) {
    size_t len_in = std::min(kChunk, piece.size() - done);
    int len = 0;
    if (EVP_EncryptUpdate(impl_->ctx.get(), body + done, &len, body + done, static_cast<int>(len_in)) != 1)
      throw Error(openssl_error("AES-256-GCM encryption failed"));
    done += static_cast<size_t>(len);
  }
}

std::array<char, kTagLen> Sealer::tag() {
  std::array<char, kTagLen> t;
  auto* out = reinterpret_cast<uint8_t*>(t.data());
  int tail = 0;
  if (EVP_EncryptFinal_ex(impl_->ctx.get(), out, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(impl_->ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLen), out) != 1)
    throw Error(openssl_error("AES-256-GCM encryption failed"));
  return t;
}

void seal_in_place(std::span<char> buf, const SealKey& k) {
  if (buf.size() < kOverhead) throw Error(kNoRoom);
  const size_t n = buf.size() - kOverhead;
  Sealer s(k);
  s.seal(buf.subspan(kHeaderLen, n));
  std::array<char, kTagLen> tag = s.tag();
  std::memcpy(buf.data() + kHeaderLen + n, tag.data(), kTagLen);
  std::array<char, kHeaderLen> head = s.header();
  std::memcpy(buf.data(), head.data(), kHeaderLen);
}

void encrypt_in_place(std::span<char> buf, std::string_view passphrase) {
  if (buf.size() < kOverhead) throw Error(kNoRoom);
  seal_in_place(buf, new_seal_key(passphrase));
}

std::string encrypt(std::string_view plaintext, std::string_view passphrase) {
  std::string out;
  out.reserve(kOverhead + plaintext.size());
  out.append(kHeaderLen, '\0');
  out.append(plaintext);
  out.append(kTagLen, '\0');
  encrypt_in_place(out, passphrase);
  return out;
}

std::string_view decrypt_in_place(std::span<char> buf, std::string_view passphrase) {
  if (buf.size() < kHeaderLen || std::memcmp(buf.data(), kMagic, 4) != 0) {
    throw Error(kNotABackup);
  }
  const auto* head = reinterpret_cast<const uint8_t*>(buf.data());
  // The derivation comes before any further length check, so a short body
  // costs the same as a wrong passphrase.
  WipedKey key{derive_key(passphrase, head + 4)};
  size_t body = buf.size() - kHeaderLen;
  if (body < kTagLen || body > kMaxBody) throw Error(kWrongPassphrase);
  size_t n = body - kTagLen;
  const uint8_t* nonce = head + 4 + kSaltLen;
  auto* text = reinterpret_cast<uint8_t*>(buf.data() + kHeaderLen);

  CipherCtx ctx = new_gcm(false, key.bytes.data(), nonce);
  auto fail = [&]() -> void {
    OPENSSL_cleanse(text, n);
    ERR_clear_error();
    throw Error(kWrongPassphrase);
  };
  for (size_t done = 0; done < n;) {
    size_t k = std::min(kChunk, n - done);
    int len = 0;
    if (EVP_DecryptUpdate(ctx.get(), text + done, &len, text + done, static_cast<int>(k)) != 1) fail();
    done += static_cast<size_t>(len);
  }
  uint8_t tag[kTagLen];
  std::memcpy(tag, text + n, kTagLen);
  int tail = 0;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLen), tag) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), text + n, &tail) != 1) {
    fail();
  }
  return {buf.data() + kHeaderLen, n};
}

std::string decrypt(std::string_view container, std::string_view passphrase) {
  std::string buf(container);
  size_t n = decrypt_in_place(buf, passphrase).size();
  buf.erase(0, kHeaderLen);
  buf.resize(n);
  return buf;
}

}  // namespace bc::backup
