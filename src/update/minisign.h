// Signed update packages: a public key and detached signatures in the
// two-line / four-line text forms of the minisign tool (Ed25519; algorithm
// "Ed" signs the file itself, "ED" its BLAKE2b-512 hash). A signature is
// good only when its key id is the key's, the file verifies, and the global
// signature over the signature and its trusted comment verifies too.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace bc::update {

struct PublicKey {
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 32> key{};
};

struct Signature {
  bool hashed = true;  // "ED": over the BLAKE2b-512 of the file
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 64> sig{};
  std::string trusted_comment;  // after "trusted comment: "
  std::array<uint8_t, 64> global_sig{};
};

// `text`: the key document itself, or its Base64 (how the configuration
// carries it). Only the key line is read; the comment line is never trusted.
// Throws Error.
PublicKey parse_public_key(std::string_view text);

// `text`: the .minisig document, or its Base64. Throws Error.
Signature parse_signature(std::string_view text);

// Throws Error naming what did not verify; reads the file in pieces.
void verify_file(const PublicKey& key, const Signature& sig, const std::filesystem::path& file);

}  // namespace bc::update
