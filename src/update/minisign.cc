#include "update/minisign.h"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "util/error.h"

namespace bc::update {

namespace {

// Legacy signatures cover the whole file at once, so it must fit in memory.
constexpr std::uintmax_t kMaxUnhashedFile = 256ull << 20;

std::vector<uint8_t> base64(std::string_view text, const char* what) {
  std::vector<uint8_t> out(text.size() / 4 * 3 + 3);
  size_t len = 0;
  if (sodium_init() < 0 ||
      sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    throw Error(std::string(what) + " is not valid Base64");
  out.resize(len);
  return out;
}

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

// The document itself starts with its comment line; anything else is taken
// as the Base64 of the document.
std::string document(std::string_view text, const char* what) {
  if (text.rfind("untrusted comment:", 0) == 0) return std::string(text);
  std::vector<uint8_t> raw = base64(text, what);
  return std::string(raw.begin(), raw.end());
}

}  // namespace

PublicKey parse_public_key(std::string_view text) {
  std::string doc = document(text, "The update public key");
  std::vector<std::string_view> ls = lines(doc);
  if (ls.size() < 2 || ls[0].rfind("untrusted comment:", 0) != 0)
    throw Error("The update public key is not a minisign public key");
  std::vector<uint8_t> rec = base64(ls[1], "The update public key");
  if (rec.size() != 42 || rec[0] != 'E' || rec[1] != 'd')
    throw Error("The update public key is not an Ed25519 minisign key");
  PublicKey k;
  std::memcpy(k.key_id.data(), rec.data() + 2, 8);
  std::memcpy(k.key.data(), rec.data() + 10, 32);
  return k;
}

Signature parse_signature(std::string_view text) {
  std::string doc = document(text, "The update signature");
  std::vector<std::string_view> ls = lines(doc);
  constexpr std::string_view kTrusted = "trusted comment: ";
  if (ls.size() < 4 || ls[0].rfind("untrusted comment:", 0) != 0 ||
      ls[2].rfind(kTrusted, 0) != 0)
    throw Error("The update signature is not a minisign signature");
  std::vector<uint8_t> rec = base64(ls[1], "The update signature");
  if (rec.size() != 74 || rec[0] != 'E' || (rec[1] != 'D' && rec[1] != 'd'))
    throw Error("The update signature is not an Ed25519 minisign signature");
  Signature s;
  s.hashed = rec[1] == 'D';
  std::memcpy(s.key_id.data(), rec.data() + 2, 8);
  std::memcpy(s.sig.data(), rec.data() + 10, 64);
  s.trusted_comment = std::string(ls[2].substr(kTrusted.size()));
  std::vector<uint8_t> global = base64(ls[3], "The update signature");
  if (global.size() != 64) throw Error("The update signature's global signature is malformed");
  std::memcpy(s.global_sig.data(), global.data(), 64);
  return s;
}

void verify_file(const PublicKey& key, const Signature& sig, const std::filesystem::path& file) {
  if (sodium_init() < 0) throw Error("The signature library could not start");
  if (key.key_id != sig.key_id)
    throw Error("The update was signed with another key than this application trusts");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("The downloaded update cannot be read: " + file.string());
  std::vector<uint8_t> message;
  if (sig.hashed) {
    crypto_generichash_state st;
    crypto_generichash_init(&st, nullptr, 0, 64);
    std::vector<char> buf(1 << 16);
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
      crypto_generichash_update(&st, reinterpret_cast<const uint8_t*>(buf.data()),
                                static_cast<unsigned long long>(in.gcount()));
    message.resize(64);
    crypto_generichash_final(&st, message.data(), 64);
  } else {
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) > kMaxUnhashedFile || ec)
      throw Error("The downloaded update is too large for its kind of signature");
    message.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (in.bad()) throw Error("The downloaded update cannot be read: " + file.string());
  if (crypto_sign_verify_detached(sig.sig.data(), message.data(), message.size(),
                                  key.key.data()) != 0)
    throw Error("The update's signature does not match the downloaded file");
  std::vector<uint8_t> global(sig.sig.begin(), sig.sig.end());
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_sig.data(), global.data(), global.size(),
                                  key.key.data()) != 0)
    throw Error("The update signature's trusted comment has been altered");
}

}  // namespace bc::update
