// The progress store: integer and string values by key, read from memory, persisted in SQLite
// (WAL) in the player's data folder. Every set is visible to the next get at once; the writes
// of one frame are committed together in one transaction when the frame ends (commit()), so a
// killed process loses at most the frame in progress, and a power cut at most the frames since
// the last sync(). A frame that writes nothing commits nothing.
//
// Only a file SQLite itself finds damaged (or one that is not ours) is moved aside, with its
// journal files, for a fresh store. Anything else in the way of saving (a full disk, a lock,
// missing rights, an I/O error) leaves the file where it is: its values are read if at all
// possible, play goes on from memory, one log line names the cause, and saving is tried again
// every few seconds until it works.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dm {

class Log;

enum class StoreAccess {
  ReadWrite,
  ReadOnly,  // read what is saved, never write (a second copy of the game on the same folder)
};

class Store {
 public:
  // A store kept in memory only (tests, tools).
  Store();
  // A store persisted in `file`; the folder is created when missing.
  Store(const std::filesystem::path& file, Log* log, StoreAccess access = StoreAccess::ReadWrite);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  int getInt(std::string_view key) const { return getInt(key, 0); }
  int getInt(std::string_view key, int fallback) const;
  std::string getString(std::string_view key) const;
  const std::string& getStringRef(std::string_view key) const;  // "" when absent
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;  // for tools and tests; the game never asks

  // Writes everything set since the last commit, in one transaction. Does nothing when
  // nothing changed. Returns false when the values could not be written: they stay in memory
  // and go out with a later commit (while saving fails, one attempt per retry interval, so a
  // frame never waits on the disk).
  bool commit();
  // commit(), then makes it and every earlier commit survive a power cut. For milestones (a
  // purchase, a finished mission, an unlock, consent): call it once they are set, and report
  // them done when it returns true. Tries at once, whatever the retry interval.
  bool sync();
  // Connected to the file and saving.
  bool persistent() const;
  const std::filesystem::path& file() const { return file_; }
  // How long saving waits after a failure before it tries again (2 s unless told).
  void setRetryInterval(std::chrono::steady_clock::duration interval);

  // Every key in name order, as "key = value" lines' material (console, state hash).
  struct Entry {
    std::string key;
    bool isString;
    std::int32_t number;
    std::string text;
  };
  std::vector<Entry> entries() const;
  // The same into `out`, reusing its room: once it has held as many keys, nothing is allocated.
  void entries(std::vector<Entry>& out) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path file_;
};

}  // namespace dm
