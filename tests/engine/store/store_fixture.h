// What the store's tests share: raw file access, a raw connection, a fixture with a scratch
// folder, and a way for root to meet the permission checks a player meets.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/log.h"

namespace dm {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string garbage(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xff);
  return s;
}

// A raw connection to the store's file, as a tool or a test would open it.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) { sqlite3_open(file.string().c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  long long number(const std::string& sql) const {
    sqlite3_stmt* s = nullptr;
    long long v = -1;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      v = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return v;
  }
  std::string text(const std::string& sql) const {
    sqlite3_stmt* s = nullptr;
    std::string v = "<error>";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      v = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(s);
    return v;
  }
  int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

inline std::uint32_t bigEndian32(const std::string& b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Transactions in a write-ahead log: frames that carry a commit mark and belong to the
// log's current generation (their salts match the header's).
inline int walTransactions(const fs::path& wal) {
  const std::string b = readBytes(wal);
  if (b.size() < 32) return 0;
  const std::uint32_t pageSize = bigEndian32(b, 8);
  const std::uint32_t salt1 = bigEndian32(b, 16), salt2 = bigEndian32(b, 20);
  int commits = 0;
  for (std::size_t at = 32; at + 24 + pageSize <= b.size(); at += 24 + pageSize) {
    if (bigEndian32(b, at + 8) != salt1 || bigEndian32(b, at + 12) != salt2) break;
    if (bigEndian32(b, at + 4) != 0) ++commits;
  }
  return commits;
}

class StoreTest : public testing::Test {
 public:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold a slash
    dir_ = fs::temp_directory_path() / ("dm_store_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "progress.db";
    log_.setEcho(false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<fs::path> movedAside() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(e.path());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path dir_;
  fs::path file_;
  Log log_;
};


// Root passes every permission check; while this lives, the checks apply to it as to a player
// (the file-rights capabilities are off, and back on afterwards).
class AsPlayer {
 public:
  AsPlayer();
  ~AsPlayer();
  AsPlayer(const AsPlayer&) = delete;
  AsPlayer& operator=(const AsPlayer&) = delete;

 private:
  bool dropped_ = false;
  unsigned saved_[2] = {0, 0};
};

// The error lines of a log.
inline std::vector<std::string> errorLines(const Log& log) {
  std::vector<std::string> out;
  for (const LogLine& l : log.lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

}  // namespace dm
