#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/container.h"
#include "support/error_of.h"
#include "util/error.h"

namespace bc::backup {
namespace {

using test::error_of;

TEST(SealKey, KeyMadeAheadSealsAContainerThatOpens) {
  const SealKey k = new_seal_key("made ahead");
  EXPECT_EQ(k.key, derive_key("made ahead", k.salt));

  const std::string plain = "rows written while the key was derived";
  std::string buf = std::string(kHeaderLen, '\0') + plain + std::string(kTagLen, '\0');
  seal_in_place(buf, k);
  EXPECT_EQ(buf.compare(0, 4, "BCB1"), 0);
  EXPECT_EQ(std::memcmp(buf.data() + 4, k.salt, kSaltLen), 0);
  EXPECT_EQ(std::memcmp(buf.data() + 4 + kSaltLen, k.nonce, kNonceLen), 0);
  EXPECT_EQ(buf.find("rows"), std::string::npos);
  EXPECT_EQ(decrypt(buf, "made ahead"), plain);
  EXPECT_EQ(error_of([&] { decrypt(buf, "made ahead "); }), kWrongPassphrase);

  std::string too_small(kOverhead - 1, '\0');
  EXPECT_THROW(seal_in_place(too_small, k), Error);
}

TEST(SealKey, EveryKeyHasItsOwnSaltAndNonce) {
  const SealKey a = new_seal_key("same");
  const SealKey b = new_seal_key("same");
  EXPECT_NE(std::memcmp(a.salt, b.salt, kSaltLen), 0);
  EXPECT_NE(std::memcmp(a.nonce, b.nonce, kNonceLen), 0);
  EXPECT_NE(a.key, b.key);
}

}  // namespace
}  // namespace bc::backup
