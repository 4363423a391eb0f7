// The interface files built into the executable: a sorted table from an
// absolute path ("/index.html") to the file compressed as a Brotli stream,
// decompressed when a page asks for it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bc::shell {

struct EmbeddedAsset {
  const char* path;
  const unsigned char* data;  // Brotli stream
  size_t size;                // compressed bytes
  size_t raw_size;            // bytes after decompression
};

struct AssetTable {
  const EmbeddedAsset* entries = nullptr;
  size_t count = 0;
};

// Defined by the generated table of the interface build.
AssetTable embedded_assets();

// Exact path lookup ("/" means "/index.html"); none when absent.
const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view path);

// The decompressed bytes; throws Error when the stream is damaged.
std::string decode_asset(const EmbeddedAsset& asset);

// Content type by extension; application/octet-stream for the unknown.
std::string_view content_type_for(std::string_view path);

}  // namespace bc::shell
