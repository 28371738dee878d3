// The progress store: integer and string values by key, read from memory, persisted in SQLite
// (WAL) in the player's data folder. Every set is visible to the next get at once; the writes
// of one frame are committed together in one transaction when the frame ends (commit()), so a
// killed process loses at most the frame in progress. A frame that writes nothing commits
// nothing. A file that cannot be opened, or fails its integrity check, is reported by one
// log line, moved aside with its journal files, and play goes on with a fresh store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dm {

class Log;

class Store {
 public:
  // A store kept in memory only (tests, tools).
  Store();
  // A store persisted in `file`; the folder is created when missing.
  Store(const std::filesystem::path& file, Log* log);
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
  // nothing changed. Returns false (and logs once) when the disk write failed; the values
  // stay in memory and are tried again at the next commit.
  bool commit();
  bool persistent() const;
  const std::filesystem::path& file() const { return file_; }

  // Every key in name order, as "key = value" lines' material (console, state hash).
  struct Entry {
    std::string key;
    bool isString;
    std::int32_t number;
    std::string text;
  };
  std::vector<Entry> entries() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path file_;
};

}  // namespace dm
