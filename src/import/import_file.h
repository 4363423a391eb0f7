// The whole of a file picked for import or preview, refused up front when
// it is larger than any export these readers take: reading it would hold
// several times its size in memory.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace bc::import {

inline constexpr size_t kMaxImportFileBytes = 100'000'000;
inline constexpr const char* kImportFileTooLarge =
    "That file is too large to read: the limit is 100 MB.";

// Throws Error(kImportFileTooLarge) for a larger file, before reading it,
// and the OS text or "not a regular file: <path>" as read_regular_file does.
std::string read_import_file(const std::filesystem::path& path);

}  // namespace bc::import
