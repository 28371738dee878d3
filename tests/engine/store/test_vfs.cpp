/*
 * Puts a layer between SQLite and the default VFS that can cut the power, fail chosen calls or act
 * as a full disk. While buffering is on, writes and truncations of named files wait in a shadow
 * per file, reads and sizes are answered as if they had been applied, and a sync carries them to
 * the real file. A cut drops the waiting changes or lets random pages through, after which calls
 * fail until reboot(). Opens, reads, writes, syncs and truncations pass through enter(), which
 * counts them and decides on cuts and faults. The TestVfs must exist before the connections it
 * serves and outlive them.
 */
#include "tests/engine/store/test_vfs.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dm::testing {

namespace {

constexpr sqlite3_int64 kPage = 4096;  // what a cut keeps or drops as one piece

// SQLite allocates this as raw memory of szOsFile bytes and runs no constructor or destructor. The
// members are therefore plain pointers set in vOpen, and the base VFS's own file object lies
// directly behind the struct.
struct TestFile {
  sqlite3_file file;  // first, so SQLite's pointer is ours
  TestVfs* vfs;
  TestVfs::Shadow* shadow;  // null for files without a name
  // Owned by this file and freed in xClose; null for files without a name.
  std::string* path;
  sqlite3_file* real;
};

TestVfs* owner(sqlite3_vfs* v) { return static_cast<TestVfs*>(v->pAppData); }
TestFile* self(sqlite3_file* f) { return reinterpret_cast<TestFile*>(f); }
sqlite3_file* realOf(sqlite3_file* f) { return self(f)->real; }

// The file's size as the pending changes leave it.
int apparentSize(TestFile* f, sqlite3_int64* size) {
  int rc = f->real->pMethods->xFileSize(f->real, size);
  if (rc != SQLITE_OK || !f->shadow) return rc;
  // Order matters: on a real file of 4096 bytes, a pending write of 4096 at 8192 gives 12288, and
  // a later truncation to 4096 brings it back to 4096.
  for (const TestVfs::Pending& p : f->shadow->ops) {
    *size = p.truncate ? p.offset : std::max<sqlite3_int64>(*size, p.offset + static_cast<sqlite3_int64>(p.bytes.size()));
  }
  return SQLITE_OK;
}

// Closing does not sync. Pending changes stay in the shadow, which belongs to the TestVfs, and can
// still be lost in a cut.
int xClose(sqlite3_file* f) {
  const int rc = realOf(f)->pMethods->xClose(realOf(f));
  delete self(f)->path;
  return rc;
}

// Reads the real file first, then replays the pending changes over the buffer in the order they
// were made.
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  TestFile* t = self(f);
  if (const int fail = t->vfs->enter(VfsOp::Read)) return fail;
  int rc = t->real->pMethods->xRead(t->real, buf, n, off);
  if (!t->shadow || t->shadow->ops.empty()) return rc;
  // A short read is no failure yet, because pending writes may supply the bytes the real file does
  // not have.
  if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
  sqlite3_int64 size = 0;
  t->real->pMethods->xFileSize(t->real, &size);
  auto* out = static_cast<char*>(buf);
  const sqlite3_int64 endWanted = off + n;
  for (const TestVfs::Pending& p : t->shadow->ops) {
    if (p.truncate) {
      size = p.offset;
      // Bytes past the new end read as zero, even if a later write leaves a gap there. Writes
      // further down the list may fill them again.
      if (size < endWanted) {
        const sqlite3_int64 from = std::max<sqlite3_int64>(size, off);
        std::memset(out + (from - off), 0, static_cast<std::size_t>(endWanted - from));
      }
      continue;
    }
    const sqlite3_int64 pEnd = p.offset + static_cast<sqlite3_int64>(p.bytes.size());
    size = std::max(size, pEnd);
    const sqlite3_int64 from = std::max<sqlite3_int64>(p.offset, off), to = std::min(pEnd, endWanted);
    // Copies just the overlap. For a read of 100 bytes at 4000 and a write that starts at 4096,
    // from is 4096 and to is 4100, so four bytes go to out + 96.
    if (from < to) std::memcpy(out + (from - off), p.bytes.data() + (from - p.offset), static_cast<std::size_t>(to - from));
  }
  if (size >= endWanted) return SQLITE_OK;
  // SQLite expects the missing tail of a short read to be zeroed. With a size of 4100 and a read
  // of 100 at 4050, the last 50 bytes are cleared.
  const sqlite3_int64 from = std::max<sqlite3_int64>(size, off);
  std::memset(out + (from - off), 0, static_cast<std::size_t>(endWanted - from));
  return SQLITE_IOERR_SHORT_READ;
}

int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  TestFile* t = self(f);
  if (const int fail = t->vfs->enter(VfsOp::Write)) return fail;
  if (t->vfs->diskFull()) {
    sqlite3_int64 size = 0;
    apparentSize(t, &size);
    // A full disk still takes writes inside the file. With a size of 8192, 4096 bytes at 4096 pass
    // and the same at 8192 are refused. Pending writes count towards the size.
    if (off + n > size) {
      t->vfs->setLastErrno(ENOSPC);
      return SQLITE_FULL;
    }
  }
  if (!t->shadow || !t->vfs->buffering()) return t->real->pMethods->xWrite(t->real, buf, n, off);
  // The bytes are copied, because SQLite may reuse its buffer as soon as the call returns.
  t->shadow->ops.push_back({false, off, std::string(static_cast<const char*>(buf), static_cast<std::size_t>(n))});
  return SQLITE_OK;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  TestFile* t = self(f);
  if (const int fail = t->vfs->enter(VfsOp::Truncate)) return fail;
  if (!t->shadow || !t->vfs->buffering()) return t->real->pMethods->xTruncate(t->real, size);
  // For a truncation, offset holds the new size and there are no bytes.
  t->shadow->ops.push_back({true, size, {}});
  return SQLITE_OK;
}

int applyPending(sqlite3_file* real, const TestVfs::Pending& p) {
  return p.truncate ? real->pMethods->xTruncate(real, p.offset)
                    : real->pMethods->xWrite(real, p.bytes.data(), static_cast<int>(p.bytes.size()), p.offset);
}

int xSync(sqlite3_file* f, int) {
  TestFile* t = self(f);
  // A cut due at this sync happens in here, before anything is applied, so the sync that triggers
  // it saves nothing by itself.
  if (const int fail = t->vfs->enter(VfsOp::Sync)) return fail;
  if (!t->shadow) return SQLITE_OK;
  // What the disk holds is what the real file holds; its own sync would only cost time.
  for (const TestVfs::Pending& p : t->shadow->ops) {
    // On an error the list stays whole. The next sync starts again from its first entry, which is
    // harmless because the changes carry absolute positions.
    if (const int rc = applyPending(t->real, p); rc != SQLITE_OK) return rc;
  }
  t->shadow->ops.clear();
  return SQLITE_OK;
}

// SQLite must see the size its own unsynced writes have produced, not that of the real file.
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
  sqlite3_int64 s = 0;
  const int rc = apparentSize(self(f), &s);
  *size = s;
  return rc;
}

// Locks are taken on the real file, so connections still shut each other out as they would without
// this layer.
int xLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int xUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }

int xFileControl(sqlite3_file* f, int op, void* arg) {
  // Size hints would grow the real file behind the shadow's back.
  if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE) return SQLITE_OK;
  return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}

int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Not one of the counted calls, so no cut or fault can be aimed at it, but it fails while the
// power is off.
int xShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** pp) {
  TestFile* t = self(f);
  if (t->vfs->off()) return SQLITE_IOERR_SHMMAP;
  if (t->vfs->diskFull() && t->path) {
    // A full disk cannot give -shm the pages it grows by.
    struct stat st {};
    const std::string shm = *t->path + "-shm";
    const sqlite3_int64 have = ::stat(shm.c_str(), &st) == 0 ? st.st_size : 0;
    // Region numbers start at 0: region 1 of 32768 bytes needs a file of 65536. Regions the file
    // already covers can still be mapped.
    if (have < static_cast<sqlite3_int64>(region + 1) * regionSize) {
      t->vfs->setLastErrno(ENOSPC);
      return SQLITE_IOERR_SHMSIZE;
    }
  }
  return t->real->pMethods->xShmMap(t->real, region, regionSize, extend, pp);
}
// Shared memory is not buffered: this and the next two calls go straight to the base VFS.
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }
// No memory-mapped reads: they would see the real file, not the pending writes.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** pp) {
  *pp = nullptr;
  // Success with a null pointer tells SQLite to fall back to xRead, which knows the pending
  // changes.
  return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Version 3 announces the shared-memory calls, which a write-ahead journal shared between
// connections needs, and the fetch pair. The order is that of SQLite's struct.
const sqlite3_io_methods kMethods = {3,        xClose,      xRead,     xWrite,     xTruncate,  xSync,
                                     xFileSize, xLock,       xUnlock,   xCheckReservedLock, xFileControl,
                                     xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                     xShmUnmap, xFetch, xUnfetch};

int vOpen(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  TestVfs* vfs = owner(v);
  TestFile* t = self(f);
  // SQLite calls xClose after a failed open if pMethods is set. It stays null until the file is
  // ready, so xClose never sees half-filled fields.
  t->file.pMethods = nullptr;
  if (const int fail = vfs->enter(VfsOp::Open)) return fail;
  t->vfs = vfs;
  // The same layout as szOsFile in the constructor: our struct first, the base VFS's file after
  // it.
  t->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(TestFile));
  const int rc = vfs->base()->xOpen(vfs->base(), name, t->real, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  // SQLite passes no name for temporary files. They get no shadow, so their writes go straight
  // through and a cut takes nothing from them.
  t->path = name ? new std::string(name) : nullptr;
  t->shadow = name ? vfs->shadowFor(name) : nullptr;
  t->file.pMethods = &kMethods;
  return SQLITE_OK;
}

// Deletions are neither buffered nor counted: they reach the real folder at once and a later cut
// does not undo them.
int vDelete(sqlite3_vfs* v, const char* name, int syncDir) {
  TestVfs* vfs = owner(v);
  if (vfs->off()) return SQLITE_IOERR_DELETE;
  vfs->forget(name);
  return vfs->base()->xDelete(vfs->base(), name, syncDir);
}
// Calls like this one hand the base VFS its own pointer, not ours, because it may read its own
// fields, and our pAppData holds the TestVfs.
int vAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
  return owner(v)->base()->xAccess(owner(v)->base(), name, flags, out);
}
int vFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
  return owner(v)->base()->xFullPathname(owner(v)->base(), name, n, out);
}
int vRandomness(sqlite3_vfs* v, int n, char* out) { return owner(v)->base()->xRandomness(owner(v)->base(), n, out); }
int vSleep(sqlite3_vfs* v, int us) { return owner(v)->base()->xSleep(owner(v)->base(), us); }
int vCurrentTime(sqlite3_vfs* v, double* t) { return owner(v)->base()->xCurrentTime(owner(v)->base(), t); }
int vCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* t) {
  return owner(v)->base()->xCurrentTimeInt64(owner(v)->base(), t);
}
// The errno behind an injected failure, so the store can name the cause as it would a real one.
int vGetLastError(sqlite3_vfs* v, int n, char* out) {
  // Zero means that no injected failure is on record, and the base VFS answers.
  if (const int e = owner(v)->lastErrno()) return e;
  return owner(v)->base()->xGetLastError(owner(v)->base(), n, out);
}

}  // namespace

// The names are indexed by the value of VfsOp, as failCodes in enter() is, so a change to the enum
// must be made in both tables.
const char* vfsOpName(VfsOp op) {
  static const char* names[] = {"open", "read", "write", "sync", "truncate"};
  return names[static_cast<int>(op)];
}

TestVfs::TestVfs() {
  // Has to come before the registration below, or it would find this VFS and forward to itself.
  base_ = sqlite3_vfs_find(nullptr);
  vfs_ = new sqlite3_vfs{};
  vfs_->iVersion = 2;
  // SQLite allocates this much for each open file, enough for our struct and the base VFS's file
  // behind it.
  vfs_->szOsFile = static_cast<int>(sizeof(TestFile)) + base_->szOsFile;
  vfs_->mxPathname = base_->mxPathname;
  vfs_->zName = "dm_test";
  vfs_->pAppData = this;
  vfs_->xOpen = vOpen;
  vfs_->xDelete = vDelete;
  vfs_->xAccess = vAccess;
  vfs_->xFullPathname = vFullPathname;
  vfs_->xRandomness = vRandomness;
  vfs_->xSleep = vSleep;
  vfs_->xCurrentTime = vCurrentTime;
  vfs_->xGetLastError = vGetLastError;
  vfs_->xCurrentTimeInt64 = vCurrentTimeInt64;
  // The 1 makes it the default, so a Store opened from now on uses it without knowing. Connections
  // already open keep the VFS they started with.
  sqlite3_vfs_register(vfs_, 1);
}

// Connections opened through this VFS must be closed first, since their files point to this object
// and to vfs_.
TestVfs::~TestVfs() {
  sqlite3_vfs_unregister(vfs_);
  sqlite3_vfs_register(base_, 1);
  delete vfs_;
}

void TestVfs::cutAtOperation(std::uint64_t n, CutKeeps keeps, std::uint32_t seed) {
  // Counted from now: with 40 changes so far, n = 3 cuts at change 43. Zero disarms the cut.
  cutAtChange_ = n ? changes_ + n : 0;
  cutKeeps_ = keeps;
  // The same seed picks the same pages again, so a failing case can be repeated.
  cutRandom_.seed(seed);
}

void TestVfs::cutAtSync(std::uint64_t k, CutKeeps keeps, std::uint32_t seed) {
  // Counted from now as well: k = 1 means the next sync.
  cutAtSync_ = k ? count(VfsOp::Sync) + k : 0;
  cutKeeps_ = keeps;
  cutRandom_.seed(seed);
}

void TestVfs::cutNow(CutKeeps keeps, std::uint32_t seed) {
  cutKeeps_ = keeps;
  cutRandom_.seed(seed);
  cut();
}

void TestVfs::cut() {
  off_ = true;
  // Disarmed so that a cut happens once and the store can run on after reboot().
  cutAtChange_ = cutAtSync_ = 0;
  if (cutKeeps_ == CutKeeps::RandomPages) {
    // Each page of each pending write reached the disk, or did not; a truncation did or did not.
    for (auto& [path, shadow] : shadows_) {
      if (shadow.ops.empty()) continue;
      const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) continue;
      for (const Pending& p : shadow.ops) {
        if (p.truncate) {
          // A random bit decides, as it does for each page below. If the file cannot be truncated,
          // its remaining changes count as lost.
          if ((cutRandom_() & 1) && ::ftruncate(fd, p.offset) != 0) break;
          continue;
        }
        const sqlite3_int64 writeEnd = p.offset + static_cast<sqlite3_int64>(p.bytes.size());
        for (sqlite3_int64 at = p.offset; at < writeEnd;) {
          // Cuts the write at page borders: 200 bytes at 4000 become 4000 to 4096 and 4096 to
          // 4200, and each piece survives or is lost by itself.
          const sqlite3_int64 end = std::min((at / kPage + 1) * kPage, writeEnd);
          if (cutRandom_() & 1) {
            // The result is ignored, since a page that could not be written is simply one that did
            // not reach the disk.
            [[maybe_unused]] const ssize_t w =
                ::pwrite(fd, p.bytes.data() + (at - p.offset), static_cast<std::size_t>(end - at), at);
          }
          at = end;
        }
      }
      ::close(fd);
    }
  }
  // Just the lists are emptied. The shadows themselves stay, because files still open point to
  // them.
  for (auto& [path, shadow] : shadows_) shadow.ops.clear();
}

// The counters run on. Without a cut before it, this still throws away whatever was not synced.
void TestVfs::reboot() {
  off_ = false;
  for (auto& [path, shadow] : shadows_) shadow.ops.clear();
}

void TestVfs::failAt(VfsOp op, std::uint64_t k, bool andLater) {
  faultOp_ = static_cast<int>(op);
  // Counted from now: after 12 reads, k = 1 fails the 13th. A second call replaces the first, so
  // one fault is armed at a time.
  faultAt_ = count(op) + k;
  faultLater_ = andLater;
}

void TestVfs::clearFaults() {
  // No operation has the index -1. The number of faults hit is kept, so a test can still ask for
  // it afterwards.
  faultOp_ = -1;
  lastErrno_ = 0;
}

// Armed cuts and faults are stored as absolute counts, so arm them after this call; an earlier one
// would come later than intended.
void TestVfs::resetCounts() {
  counts_.fill(0);
  changes_ = 0;
}

// Returns 0 to let the call go on, or the SQLite error it must return. Calls that fail are counted
// too.
int TestVfs::enter(VfsOp op) {
  const int i = static_cast<int>(op);
  const std::uint64_t n = ++counts_[i];
  const bool change = op == VfsOp::Write || op == VfsOp::Sync || op == VfsOp::Truncate;
  if (change) ++changes_;
  if (!off_ && ((change && cutAtChange_ && changes_ >= cutAtChange_) ||
                (op == VfsOp::Sync && cutAtSync_ && n >= cutAtSync_))) {
    // The cut comes before the power check below, so the call that triggers it fails as well.
    cut();
  }
  // Indexed by VfsOp, one code for each operation, so SQLite sees the error that a real failure of
  // that call would give.
  static const int failCodes[] = {SQLITE_CANTOPEN, SQLITE_IOERR_READ, SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC,
                                  SQLITE_IOERR_TRUNCATE};
  if (off_) {
    lastErrno_ = EIO;
    return failCodes[i];
  }
  // The count is per operation, so other calls in between do not move the fault. A lasting one
  // goes on until clearFaults().
  if (faultOp_ == i && (n == faultAt_ || (faultLater_ && n > faultAt_))) {
    ++faultsHit_;
    lastErrno_ = EIO;
    return failCodes[i];
  }
  return 0;
}

}  // namespace dm::testing
