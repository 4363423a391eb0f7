// Files and folders only their owner may read: the per-user data and cache
// folders and the database. A mode is only ever narrowed here, never widened.
// Errors come back as std::filesystem does, so a caller that lets the next
// step report the failure can pass them over.
#pragma once
#include <filesystem>
#include <system_error>

namespace bc {

// Creates dir with every missing parent, each 0700 less the umask, and takes
// group and other access off dir itself (its parents stay as they are). ec
// holds the first failure.
void make_private_dir(const std::filesystem::path& dir, std::error_code& ec);

// Creates file empty with 0600 less the umask when missing, then narrows it
// as narrow_to_owner does. A link is followed to the file it names.
void make_private_file(const std::filesystem::path& file, std::error_code& ec);

// Takes group and other access off an existing file or folder (a link is
// followed); a missing one is left missing and is no failure.
void narrow_to_owner(const std::filesystem::path& path, std::error_code& ec);

}  // namespace bc
