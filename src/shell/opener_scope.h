// What the opener may open: addresses of four schemes, and as files only the
// printable documents the application writes into its cache directory.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace bc::shell {

// "mailto:*", "tel:*", "http://*", "https://*", compared as written.
bool address_in_scope(std::string_view url);

// The file's real path when `path` names (after symlinks and "..") the printable
// report or invoice directly inside cache_dir and it is a regular file; none otherwise.
std::optional<std::filesystem::path> printable_document(const std::filesystem::path& cache_dir,
                                                        const std::filesystem::path& path);

}  // namespace bc::shell
