// What the store does with what it finds at start, cause by cause: only a file SQLite finds
// damaged goes aside; anything else in the way leaves the file alone, reads it when it can,
// names the cause once, and saves once the cause is gone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "engine/store/store.h"
#include "tests/engine/store/store_fixture.h"
#include "tests/engine/store/test_vfs.h"

namespace dm {
namespace {

class StoreOpen;

struct OpenCase {
  const char* name;
  void (*make)(StoreOpen& t);   // puts the cause in the way of a healthy store holding Marker 4242
  void (*clear)(StoreOpen& t);  // takes it away again (null: the file went aside)
  bool readsMarker;             // the saved progress is in memory from the start
  const char* cause;            // part of the one error line
};

class StoreOpen : public StoreTest, public ::testing::WithParamInterface<OpenCase> {
 public:
  std::unique_ptr<testing::TestVfs> vfs;
  std::unique_ptr<RawDb> other;
  std::unique_ptr<AsPlayer> player;
  std::string walCopy;  // the log that went aside, as it was
};

std::string journal(StoreOpen& t, const char* suffix) { return t.file_.string() + suffix; }

void makeCorrupt(StoreOpen& t) {
  std::string bytes = readBytes(t.file_);
  ASSERT_GE(bytes.size(), 8192u);
  for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(i * 13);
  writeBytes(t.file_, bytes);
}

void makeNotADatabase(StoreOpen& t) { writeBytes(t.file_, garbage(8192)); }

void makeDiskFull(StoreOpen& t) {
  t.vfs = std::make_unique<testing::TestVfs>();
  t.vfs->setDiskFull(true);
}
void clearDiskFull(StoreOpen& t) { t.vfs->setDiskFull(false); }

void makeDiskFullWithProgressInTheLog(StoreOpen& t) {
  // Killed with the saved Marker only in the write-ahead log; then the disk filled up.
  Log quiet;
  quiet.setEcho(false);
  {
    Store s(t.file_, &quiet);
    s.setInt("Marker", 1);
  }
  std::string db, wal;
  {
    Store s(t.file_, &quiet);
    s.setInt("Marker", 4242);
    ASSERT_TRUE(s.commit());
    db = readBytes(t.file_);
    wal = readBytes(journal(t, "-wal"));
  }
  writeBytes(t.file_, db);
  writeBytes(journal(t, "-wal"), wal);
  makeDiskFull(t);
}

void makeDiskFullWithoutAStore(StoreOpen& t) {
  // A first run on a full disk: the empty file the store makes is not a damaged one.
  fs::remove(t.file_);
  makeDiskFull(t);
}

void makeReadOnlyFolder(StoreOpen& t) {
  t.player = std::make_unique<AsPlayer>();
  ::chmod(t.dir_.c_str(), 0555);
}
void clearReadOnlyFolder(StoreOpen& t) { ::chmod(t.dir_.c_str(), 0755); }

void makeLockHeld(StoreOpen& t) {
  // A tool with the file to itself: not even a read gets through.
  t.other = std::make_unique<RawDb>(t.file_);
  ASSERT_EQ(t.other->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"), SQLITE_OK);
}
void clearLockHeld(StoreOpen& t) {
  t.other->exec("COMMIT");
  t.other.reset();
}

void makeWalOnly(StoreOpen& t) {
  // Killed with progress in the log, then the database went missing.
  {
    Log quiet;
    quiet.setEcho(false);
    Store s(t.file_, &quiet);
    s.setInt("Marker", 5150);
    ASSERT_TRUE(s.commit());
    t.walCopy = readBytes(journal(t, "-wal"));
  }
  fs::remove(t.file_);
  writeBytes(journal(t, "-wal"), t.walCopy);
}

void makeWalFolder(StoreOpen& t) { fs::create_directory(journal(t, "-wal")); }
void clearWalFolder(StoreOpen& t) { fs::remove(journal(t, "-wal")); }

void makeUnwritable(StoreOpen& t, const char* suffix) {
  // Left by an earlier run under other rights. (SQLite itself gives an empty one the database's
  // rights, so it has content.)
  t.player = std::make_unique<AsPlayer>();
  writeBytes(journal(t, suffix), std::string(*suffix == '-' && suffix[1] == 's' ? 32768 : 32, '\0'));
  ::chmod(journal(t, suffix).c_str(), 0400);
}
void makeUnwritableShm(StoreOpen& t) { makeUnwritable(t, "-shm"); }
void makeUnwritableWal(StoreOpen& t) { makeUnwritable(t, "-wal"); }
void clearUnwritableShm(StoreOpen& t) { ::chmod(journal(t, "-shm").c_str(), 0600); }
void clearUnwritableWal(StoreOpen& t) { ::chmod(journal(t, "-wal").c_str(), 0600); }

bool needsPlayerRights(const OpenCase& c) {
  return c.make == &makeReadOnlyFolder || c.make == &makeUnwritableShm || c.make == &makeUnwritableWal;
}

TEST_P(StoreOpen, OnlyDamageGoesAsideAndEverythingElseSavesOnceClear) {
  const OpenCase& c = GetParam();
  {
    Log quiet;
    quiet.setEcho(false);
    Store s(file_, &quiet);
    s.setInt("Marker", 4242);
    for (int i = 0; i < 200; ++i) s.setString("Filler" + std::to_string(i), std::string(60, 'x'));
  }
  c.make(*this);
  if (needsPlayerRights(c)) {
    const std::string blocked = c.make == &makeReadOnlyFolder ? dir_.string()
                                : c.make == &makeUnwritableShm ? journal(*this, "-shm")
                                                                : journal(*this, "-wal");
    if (::faccessat(AT_FDCWD, blocked.c_str(), W_OK, AT_EACCESS) == 0) {
      c.clear(*this);
      GTEST_SKIP() << "cannot give up the rights to write " << blocked << " here";
    }
  }
  const bool asideExpected = c.clear == nullptr;
  {
    Store s(file_, &log_);
    s.setRetryInterval(std::chrono::steady_clock::duration::zero());
    const auto errors = errorLines(log_);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.cause), std::string::npos) << errors[0];
    EXPECT_EQ(!movedAside().empty(), asideExpected) << errors[0];
    EXPECT_EQ(s.getInt("Marker"), c.readsMarker ? 4242 : 0);
    s.setInt("After", 7);
    if (!asideExpected) {
      EXPECT_FALSE(s.commit());  // still in the way
      c.clear(*this);
    }
    EXPECT_TRUE(s.commit()) << (log_.lines().empty() ? "" : log_.lines().back().text);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(errorLines(log_).size(), 1u);
  }
  player.reset();
  vfs.reset();
  Store again(file_, &log_);
  EXPECT_EQ(again.getInt("Marker"), asideExpected || c.make == &makeDiskFullWithoutAStore ? 0 : 4242);
  EXPECT_EQ(again.getInt("After"), 7);
  EXPECT_EQ(errorLines(log_).size(), 1u);
  if (!walCopy.empty()) {
    const auto moved = movedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].string().substr(moved[0].string().size() - 4), "-wal");
    EXPECT_TRUE(readBytes(moved[0]) == walCopy) << "the leftover log was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StoreOpen,
    ::testing::Values(OpenCase{"corrupt", &makeCorrupt, nullptr, false, "integrity check failed"},
                      OpenCase{"not_a_database", &makeNotADatabase, nullptr, false, "not a database"},
                      OpenCase{"disk_full", &makeDiskFull, &clearDiskFull, true, "the disk is full"},
                      OpenCase{"disk_full_progress_in_the_log", &makeDiskFullWithProgressInTheLog, &clearDiskFull,
                               true, "the disk is full"},
                      OpenCase{"disk_full_no_store", &makeDiskFullWithoutAStore, &clearDiskFull, false,
                               "the disk is full"},
                      OpenCase{"read_only_folder", &makeReadOnlyFolder, &clearReadOnlyFolder, true, "is read-only"},
                      OpenCase{"lock_held", &makeLockHeld, &clearLockHeld, false, "holds a lock"},
                      OpenCase{"wal_without_database", &makeWalOnly, nullptr, false, "without its database"},
                      OpenCase{"wal_is_a_folder", &makeWalFolder, &clearWalFolder, true, "-wal is a folder"},
                      OpenCase{"unwritable_shm", &makeUnwritableShm, &clearUnwritableShm, true,
                               "-shm cannot be written"},
                      OpenCase{"unwritable_wal", &makeUnwritableWal, &clearUnwritableWal, true,
                               "-wal cannot be written"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dm
