#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "engine/log/log.h"

namespace dm {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string garbage(std::size_t n) {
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

std::uint32_t bigEndian32(const std::string& b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Transactions in a write-ahead log: frames that carry a commit mark and belong to the
// log's current generation (their salts match the header's).
int walTransactions(const fs::path& wal) {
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
 protected:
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

// The contract every store keeps, on disk or not.
void checkValueSemantics(Store& s) {
  EXPECT_EQ(s.getInt("Cash"), 0);
  EXPECT_EQ(s.getInt("AdsAccept", 0), 0);
  EXPECT_EQ(s.getInt("Missing", -7), -7);
  EXPECT_EQ(s.getString("Rifle3"), "");
  EXPECT_EQ(s.getStringRef("Rifle3"), "");
  EXPECT_FALSE(s.hasKey("Cash"));

  s.setInt("Cash", 100);
  EXPECT_EQ(s.getInt("Cash"), 100);  // visible at once
  s.setInt("Cash", s.getInt("Cash") + 100);
  EXPECT_EQ(s.getInt("Cash", 5), 200);
  EXPECT_TRUE(s.hasKey("Cash"));

  s.setString("Rifle0", "unlocked");
  EXPECT_EQ(s.getStringRef("Rifle0"), "unlocked");
  EXPECT_EQ(s.getInt("Rifle0"), 0);  // a string key holds no integer
  EXPECT_EQ(s.getInt("Rifle0", 9), 9);

  // A key changes type when written with the other type.
  s.setInt("Rifle0", 4);
  EXPECT_EQ(s.getInt("Rifle0"), 4);
  EXPECT_EQ(s.getString("Rifle0"), "");
  s.setString("Cash", "");
  EXPECT_EQ(s.getInt("Cash", 1), 1);
  EXPECT_TRUE(s.hasKey("Cash"));

  s.setInt("Low", INT_MIN);
  s.setInt("High", INT_MAX);
  EXPECT_EQ(s.getInt("Low"), INT_MIN);
  EXPECT_EQ(s.getInt("High"), INT_MAX);

  const auto entries = s.entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, "Cash");
  EXPECT_TRUE(entries[0].isString);
  EXPECT_EQ(entries[1].key, "High");
  EXPECT_EQ(entries[1].number, INT_MAX);
  EXPECT_EQ(entries[2].key, "Low");
  EXPECT_EQ(entries[3].key, "Rifle0");
  EXPECT_FALSE(entries[3].isString);
  EXPECT_EQ(entries[3].number, 4);
}

TEST_F(StoreTest, MemoryStoreKeepsValuesAndCommitsNothing) {
  Store s;
  EXPECT_FALSE(s.persistent());
  checkValueSemantics(s);
  EXPECT_TRUE(s.commit());
  EXPECT_EQ(s.getInt("Rifle0"), 4);
}

TEST_F(StoreTest, FileStoreKeepsValuesAcrossRuns) {
  // Keys and values that would break SQL built by hand.
  const std::string nasty = "it's\"; DROP TABLE progress; --";
  const std::string withNul("a\0b", 3);
  {
    Store s(file_, &log_);
    ASSERT_TRUE(s.persistent());
    checkValueSemantics(s);
    s.setString(nasty, nasty);
    s.setString("Empty", "");
    s.setInt(withNul, 12);
    s.setString("Name", "Zombie Ärger ☠");
    EXPECT_TRUE(s.commit());
    s.setInt("Unsaved", 77);  // written in the last frame: kept by a normal exit
  }
  Store s(file_, &log_);
  EXPECT_EQ(s.getInt("Cash", 1), 1);
  EXPECT_EQ(s.getString("Cash"), "");
  EXPECT_TRUE(s.hasKey("Cash"));
  EXPECT_EQ(s.getInt("Rifle0"), 4);
  EXPECT_EQ(s.getInt("Low"), INT_MIN);
  EXPECT_EQ(s.getInt("High"), INT_MAX);
  EXPECT_EQ(s.getString(nasty), nasty);
  EXPECT_TRUE(s.hasKey("Empty"));
  EXPECT_EQ(s.getInt(withNul), 12);
  EXPECT_EQ(s.getInt(std::string_view("a")), 0);
  EXPECT_EQ(s.getString("Name"), "Zombie Ärger ☠");
  EXPECT_EQ(s.getInt("Unsaved"), 77);
  EXPECT_EQ(s.entries().size(), 9u);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, OneTransactionPerFrameAndNoneForAnIdleFrame) {
  Store s(file_, &log_);
  const fs::path wal = dir_ / "progress.db-wal";
  RawDb raw(file_);
  const int before = walTransactions(wal);
  const long long version = raw.number("PRAGMA data_version");

  for (int i = 0; i < 10; ++i) s.setInt("Key" + std::to_string(i), i + 1);
  EXPECT_EQ(raw.number("SELECT count(*) FROM progress"), 0);  // nothing written before commit
  ASSERT_TRUE(s.commit());
  EXPECT_EQ(walTransactions(wal), before + 1);
  EXPECT_EQ(raw.number("SELECT count(*) FROM progress"), 10);
  EXPECT_EQ(raw.number("SELECT value FROM progress WHERE key = 'Key9'"), 10);
  const long long afterWrite = raw.number("PRAGMA data_version");
  EXPECT_NE(afterWrite, version);

  // An idle frame, and a frame that only rewrites what is already there, touch nothing.
  const auto walSize = fs::file_size(wal);
  ASSERT_TRUE(s.commit());
  s.setInt("Key3", 4);
  ASSERT_TRUE(s.commit());
  EXPECT_EQ(fs::file_size(wal), walSize);
  EXPECT_EQ(walTransactions(wal), before + 1);
  EXPECT_EQ(raw.number("PRAGMA data_version"), afterWrite);

  // A key written twice in a frame is saved once, with its last value.
  s.setInt("Key3", 40);
  s.setInt("Key3", 41);
  ASSERT_TRUE(s.commit());
  EXPECT_EQ(walTransactions(wal), before + 2);
  EXPECT_EQ(raw.number("SELECT value FROM progress WHERE key = 'Key3'"), 41);
}

TEST_F(StoreTest, FailedCommitLogsOnceAndRetriesLater) {
  Store s(file_, &log_);
  RawDb other(file_);
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // another writer holds the file
  s.setInt("Cash", 500);
  EXPECT_FALSE(s.commit());
  EXPECT_FALSE(s.commit());
  EXPECT_EQ(log_.count("saving failed"), 1u);
  EXPECT_EQ(log_.lines().size(), 1u);
  EXPECT_EQ(s.getInt("Cash"), 500);
  ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);

  s.setInt("Stars2Level0", 3);
  EXPECT_TRUE(s.commit());
  EXPECT_EQ(other.number("SELECT value FROM progress WHERE key = 'Cash'"), 500);
  EXPECT_EQ(other.number("SELECT value FROM progress WHERE key = 'Stars2Level0'"), 3);
  EXPECT_TRUE(log_.contains("saving works again"));
}

TEST_F(StoreTest, KilledWriterLosesNoCommittedFrame) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    Log quiet;
    quiet.setEcho(false);
    Store s(file_, &quiet);
    for (int round = 1; round < 10000000; ++round) {
      for (int k = 0; k < 10; ++k) s.setInt("Key" + std::to_string(k), round);
      s.setString("Round", std::to_string(round));
      if (!s.commit()) ::_exit(3);
      if (::write(pipeFds[1], &round, sizeof round) != sizeof round) ::_exit(4);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  int confirmed = 0;
  int round = 0;
  while (confirmed < 300 && ::read(pipeFds[0], &round, sizeof round) == sizeof round) confirmed = round;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  while (::read(pipeFds[0], &round, sizeof round) == sizeof round) confirmed = round;
  ::close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << status;
  ASSERT_GE(confirmed, 300);

  {
    RawDb raw(file_);
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
  }
  Store s(file_, &log_);
  ASSERT_TRUE(s.persistent());
  const int saved = s.getInt("Key0");
  // Every confirmed frame is there; the frame in flight is there whole or not at all.
  EXPECT_GE(saved, confirmed);
  EXPECT_LE(saved, confirmed + 1);
  for (int k = 1; k < 10; ++k) EXPECT_EQ(s.getInt("Key" + std::to_string(k)), saved);
  EXPECT_EQ(s.getString("Round"), std::to_string(saved));
  EXPECT_TRUE(log_.lines().empty());
}

struct DamageCase {
  const char* name;
  void (*make)(const fs::path& file);
  const char* reason;  // part of the log line
};

void makeGarbage(const fs::path& file) {
  writeBytes(file, garbage(8192));
  writeBytes(fs::path(file.string() + "-wal"), garbage(1000));
}

void makeForeign(const fs::path& file) {
  RawDb raw(file);
  raw.exec("CREATE TABLE players(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO players(name) VALUES('x')");
}

void makeLookalike(const fs::path& file) {
  // A table of our name but not our layout, and not marked as ours.
  RawDb raw(file);
  raw.exec("CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER); INSERT INTO progress VALUES('Cash', 5)");
}

void makeWrongColumns(const fs::path& file) {
  // Marked as ours but with other columns (a hand edit or a broken tool).
  RawDb raw(file);
  raw.exec("PRAGMA application_id=" + std::to_string(0x444d5053) +
           "; PRAGMA user_version=1; CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER)");
}

void makeDamagedPages(const fs::path& file) {
  {
    Log quiet;
    quiet.setEcho(false);
    Store s(file, &quiet);
    for (int i = 0; i < 400; ++i) s.setString("Key" + std::to_string(i), std::string(100, 'a' + i % 26));
    s.commit();
  }
  std::string bytes = readBytes(file);
  ASSERT_GT(bytes.size(), 4u * 4096);
  for (std::size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
  writeBytes(file, bytes);
}

class StoreDamage : public StoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamage, FileIsMovedAsideAndAFreshStoreWorks) {
  GetParam().make(file_);
  const std::string original = readBytes(file_);
  const bool hadWal = fs::exists(dir_ / "progress.db-wal");
  const std::string originalWal = hadWal ? readBytes(dir_ / "progress.db-wal") : "";
  {
    Store s(file_, &log_);
    ASSERT_TRUE(s.persistent());
    ASSERT_EQ(log_.lines().size(), 1u) << log_.lines()[0].text;
    const LogLine& line = log_.lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find(GetParam().reason), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("moved it to " + file_.string() + ".corrupt-"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("started a fresh store"), std::string::npos) << line.text;
    EXPECT_EQ(s.getInt("Cash"), 0);
    EXPECT_TRUE(s.entries().empty());
    s.setInt("Cash", 300);
    EXPECT_TRUE(s.commit());
  }
  // The old file is kept byte for byte, journal and all.
  const auto moved = movedAside();
  ASSERT_FALSE(moved.empty());
  const fs::path old = moved[0];  // the shortest name: the database itself
  EXPECT_TRUE(readBytes(old) == original) << "the moved file was changed";
  EXPECT_NE(log_.lines()[0].text.find(old.string()), std::string::npos);
  for (const fs::path& p : moved) {
    const std::string rest = p.string().substr(old.string().size());
    EXPECT_TRUE(rest.empty() || rest == "-wal" || rest == "-shm") << p;
  }
  if (hadWal) {
    EXPECT_TRUE(readBytes(old.string() + "-wal") == originalWal) << "the moved journal was changed";
  }
  EXPECT_FALSE(fs::exists(dir_ / "progress.db-journal"));
  Store again(file_, &log_);
  EXPECT_EQ(again.getInt("Cash"), 300);
  EXPECT_EQ(log_.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreDamage,
    testing::Values(DamageCase{"garbage", &makeGarbage, "not a database"},
                    DamageCase{"foreign_schema", &makeForeign, "not a progress store"},
                    DamageCase{"lookalike_table", &makeLookalike, "not a progress store"},
                    DamageCase{"wrong_columns", &makeWrongColumns, "unexpected columns"},
                    DamageCase{"damaged_pages", &makeDamagedPages, "unreadable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, SecondDamageInTheSameSecondOverwritesNothing) {
  writeBytes(file_, garbage(4096));
  { Store s(file_, &log_); }
  writeBytes(file_, garbage(5000));
  { Store s(file_, &log_); }
  std::vector<fs::path> databases;
  for (const fs::path& p : movedAside()) {
    if (p.string().back() != 'l' && p.string().back() != 'm') databases.push_back(p);  // not -wal, -shm
  }
  ASSERT_EQ(databases.size(), 2u);
  EXPECT_NE(fs::file_size(databases[0]), fs::file_size(databases[1]));
  EXPECT_EQ(log_.lines().size(), 2u);
}

TEST_F(StoreTest, FilesAreOwnerOnlyWhateverTheUmask) {
  const mode_t old = ::umask(0);
  {
    Store s(file_, &log_);
    s.setInt("Cash", 1);
    ASSERT_TRUE(s.commit());
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const fs::path p = file_.string() + suffix;
      struct stat st {};
      ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
      EXPECT_EQ(st.st_mode & 0777, 0600u) << p;
    }
  }
  ::umask(old);
}

TEST_F(StoreTest, MissingFolderIsCreated) {
  const fs::path deep = dir_ / "a" / "b" / "c" / "progress.db";
  {
    Store s(deep, &log_);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.file(), deep);
    s.setInt("UnlockedLevel", 2);
  }
  Store s(deep, &log_);
  EXPECT_EQ(s.getInt("UnlockedLevel"), 2);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, UnusableFolderFallsBackToMemory) {
  writeBytes(dir_ / "blocker", "a file where a folder should be");
  Store s(dir_ / "blocker" / "sub" / "progress.db", &log_);
  EXPECT_FALSE(s.persistent());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].text.find("kept in memory only"), std::string::npos);
  s.setInt("Cash", 10);
  EXPECT_EQ(s.getInt("Cash"), 10);
  EXPECT_TRUE(s.commit());
  EXPECT_EQ(readBytes(dir_ / "blocker"), "a file where a folder should be");
}

}  // namespace
}  // namespace dm
