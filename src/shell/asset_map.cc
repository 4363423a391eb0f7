#include "shell/asset_map.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

#include "util/error.h"

namespace bc::shell {

const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view path) {
  if (path == "/") path = "/index.html";
  const EmbeddedAsset* begin = table.entries;
  const EmbeddedAsset* end = table.entries + table.count;
  const EmbeddedAsset* it = std::lower_bound(
      begin, end, path, [](const EmbeddedAsset& a, std::string_view p) { return std::string_view(a.path) < p; });
  if (it == end || std::string_view(it->path) != path) return nullptr;
  return it;
}

std::string decode_asset(const EmbeddedAsset& asset) {
  std::string out(asset.raw_size, '\0');
  size_t decoded = asset.raw_size;
  BrotliDecoderResult r =
      BrotliDecoderDecompress(asset.size, asset.data, &decoded,
                              reinterpret_cast<uint8_t*>(out.data()));
  if (r != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.raw_size)
    throw Error(std::string("embedded asset ") + asset.path + " does not decompress");
  return out;
}

std::string_view content_type_for(std::string_view path) {
  struct Type {
    std::string_view ext, type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html"},   {".js", "text/javascript"},  {".mjs", "text/javascript"},
      {".css", "text/css"},     {".woff2", "font/woff2"},    {".woff", "font/woff"},
      {".svg", "image/svg+xml"}, {".png", "image/png"},      {".ico", "image/x-icon"},
      {".json", "application/json"},
  };
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string_view ext = name.substr(dot);
    for (const Type& t : kTypes)
      if (t.ext == ext) return t.type;
  }
  return "application/octet-stream";
}

}  // namespace bc::shell
