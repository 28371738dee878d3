// A VFS of our own over SQLite's default one, for the store's power-cut and I/O-fault tests.
// While it lives it is the default, so every connection the store opens goes through it.
//
// Power cuts: with buffering on, writes and truncations stay apart from the real files until
// their file is synced (reads see them, as they would see the operating system's cache). A cut
// drops what was not synced, or keeps a random subset of its pages, and from then on every
// operation fails until reboot(), as if the machine were off.
//
// I/O faults: the k-th open, read, write, sync or truncate fails (or it and every later one,
// until clearFaults()). A full disk: writes past a file's end and growing -shm fail.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

struct sqlite3_vfs;

namespace dm::testing {

enum class VfsOp { Open, Read, Write, Sync, Truncate };
constexpr int kVfsOps = 5;
const char* vfsOpName(VfsOp op);

enum class CutKeeps { Nothing, RandomPages };

class TestVfs {
 public:
  TestVfs();
  ~TestVfs();
  TestVfs(const TestVfs&) = delete;
  TestVfs& operator=(const TestVfs&) = delete;

  // --- Power cuts ---
  void setBuffering(bool on) { buffering_ = on; }
  // The cut happens as the n-th write, sync or truncate (counted from now) begins, or the k-th
  // sync; 0 leaves it off.
  void cutAtOperation(std::uint64_t n, CutKeeps keeps, std::uint32_t seed);
  void cutAtSync(std::uint64_t k, CutKeeps keeps, std::uint32_t seed);
  void cutNow(CutKeeps keeps, std::uint32_t seed);
  bool off() const { return off_; }
  // Power back: the real files hold what survived; nothing is pending.
  void reboot();

  // --- Faults ---
  void failAt(VfsOp op, std::uint64_t k, bool andLater);
  void clearFaults();
  void setDiskFull(bool full) { diskFull_ = full; }
  std::uint64_t faultsHit() const { return faultsHit_; }

  // Operations of each kind since the VFS was made (or counts were reset).
  std::uint64_t count(VfsOp op) const { return counts_[static_cast<int>(op)]; }
  std::uint64_t changes() const { return changes_; }  // writes, syncs and truncations
  void resetCounts();

  // --- For the VFS's own functions ---
  struct Pending {
    bool truncate = false;
    std::int64_t offset = 0;  // the new size for a truncation
    std::string bytes;
  };
  struct Shadow {
    std::vector<Pending> ops;
  };
  Shadow* shadowFor(const std::string& path) { return &shadows_[path]; }
  // A deleted file has nothing pending. (The entry stays: an open handle may still point at it.)
  void forget(const std::string& path) { shadows_[path].ops.clear(); }
  bool buffering() const { return buffering_; }
  bool diskFull() const { return diskFull_; }
  // Counts the operation; returns the SQLite code it must fail with, or 0.
  int enter(VfsOp op);
  int lastErrno() const { return lastErrno_; }
  void setLastErrno(int e) { lastErrno_ = e; }
  sqlite3_vfs* base() const { return base_; }

 private:
  void cut();

  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs* vfs_ = nullptr;
  bool buffering_ = false;
  bool off_ = false;
  bool diskFull_ = false;
  std::uint64_t cutAtChange_ = 0;
  std::uint64_t cutAtSync_ = 0;
  CutKeeps cutKeeps_ = CutKeeps::Nothing;
  std::mt19937 cutRandom_;
  int faultOp_ = -1;
  std::uint64_t faultAt_ = 0;
  bool faultLater_ = false;
  std::uint64_t faultsHit_ = 0;
  std::array<std::uint64_t, kVfsOps> counts_{};
  std::uint64_t changes_ = 0;
  int lastErrno_ = 0;
  std::map<std::string, Shadow> shadows_;  // by path, in name order for a repeatable cut
};

}  // namespace dm::testing
