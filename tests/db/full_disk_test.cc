// The start on a disk that takes no more writes: through a VFS that is the
// default one but for its writes, which fail as a full disk makes them fail.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <iterator>

#include "app/startup.h"
#include "support/test_app.h"

namespace bc {
namespace {

struct FailingDisk {
  static inline sqlite3_vfs* base = nullptr;
  static inline sqlite3_io_methods methods{};
  static inline const sqlite3_io_methods* real = nullptr;
  static inline int write_rc = SQLITE_OK;  // what every write answers
  static inline int last_errno = 0;        // what the VFS reports as the OS error

  sqlite3_vfs vfs{};

  FailingDisk() {
    base = sqlite3_vfs_find(nullptr);
    vfs = *base;
    vfs.zName = "bc-failing-disk";
    vfs.pNext = nullptr;
    vfs.xOpen = &open;
    vfs.xGetLastError = [](sqlite3_vfs*, int, char*) { return last_errno; };
    sqlite3_vfs_register(&vfs, 1);
  }
  ~FailingDisk() {
    sqlite3_vfs_unregister(&vfs);
    write_rc = SQLITE_OK;
    last_errno = 0;
  }

  // The file is the default VFS's own; only its write goes through here.
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    int rc = base->xOpen(base, name, f, flags, out);
    if (rc == SQLITE_OK && f->pMethods) {
      real = f->pMethods;
      methods = *real;
      methods.xWrite = [](sqlite3_file* file, const void* p, int n, sqlite3_int64 at) {
        return write_rc != SQLITE_OK ? write_rc : real->xWrite(file, p, n, at);
      };
      f->pMethods = &methods;
    }
    return rc;
  }
};

TEST(FullDisk, TheStartNamesTheDiskToFree) {
  struct Case {
    const char* what;
    int rc, err;
    std::string detail;  // after the data folder's path
  } cases[] = {
      {"a full disk under the log", SQLITE_IOERR_WRITE, ENOSPC, " is full (disk I/O error)"},
      {"another failure", SQLITE_IOERR_WRITE, EIO, ""},
      {"a full disk", SQLITE_FULL, ENOSPC, " is full (database or disk is full)"},
  };
  // Folders kept to the end of the process: a new file, in this test or a
  // later one, must not take the inode of one whose failed connection SQLite
  // still knows.
  static test::TempDir dirs[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    AppState app;
    app.paths.data_dir = dirs[i].path() / "data";
    FailingDisk disk;
    FailingDisk::write_rc = c.rc;
    FailingDisk::last_errno = c.err;
    StartupError err;
    EXPECT_FALSE(open_store(app, err, std::cerr));
    if (c.detail.empty()) {
      EXPECT_EQ(err.line(), "failed to initialize schema: disk I/O error: Input/output error (os error 5)");
    } else {
      EXPECT_EQ(err.line(), "failed to initialize schema: the disk holding " + app.paths.data_dir.string() + c.detail);
    }
  }
}

}  // namespace
}  // namespace bc
