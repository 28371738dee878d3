/*
 * Exercises Store in memory and on disk, partly through a second, raw SQLite connection that
 * inspects or locks the same file. One shared check fixes how values behave, and the memory test
 * and the first file test both run it on an empty store. The other tests cover commits, a held
 * lock, a killed writer, damaged or foreign files, file rights and folders that cannot be used.
 * Where a test reads values back from disk, the first Store sits in an inner scope: closing it
 * saves what the last commit left, and a second Store then opens the file.
 */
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
#include "tests/engine/store/store_fixture.h"

namespace dm {
namespace {

namespace fs = std::filesystem;

// The contract every store keeps, on disk or not.
void checkValueSemantics(Store& s) {
  // The store must be empty here. Reading a missing key gives the caller's fallback, or else 0 or
  // an empty string, and must not create the key, or the count of four entries at the end would be
  // wrong.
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
  // A key of the other type counts as missing for the fallback too, although hasKey() would find
  // it.
  EXPECT_EQ(s.getInt("Rifle0", 9), 9);

  // A key changes type when written with the other type.
  s.setInt("Rifle0", 4);
  EXPECT_EQ(s.getInt("Rifle0"), 4);
  EXPECT_EQ(s.getString("Rifle0"), "");
  // An empty string is still a value: the key stays, holds no integer any more, and so gives the
  // fallback.
  s.setString("Cash", "");
  EXPECT_EQ(s.getInt("Cash", 1), 1);
  EXPECT_TRUE(s.hasKey("Cash"));

  s.setInt("Low", INT_MIN);
  s.setInt("High", INT_MAX);
  EXPECT_EQ(s.getInt("Low"), INT_MIN);
  EXPECT_EQ(s.getInt("High"), INT_MAX);

  // Entries come sorted by key, not in the order of writing: Rifle0 was written before Low and
  // High but comes last.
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
  // With no file behind it and nothing to save, a commit counts as a success, so callers need no
  // special case for a memory store.
  EXPECT_TRUE(s.commit());
  EXPECT_EQ(s.getInt("Rifle0"), 4);
}

TEST_F(StoreTest, FileStoreKeepsValuesAcrossRuns) {
  // Keys and values that would break SQL built by hand.
  const std::string nasty = "it's\"; DROP TABLE progress; --";
  // The length is given because a plain literal would end at the NUL and leave just "a".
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
  // If keys were cut at the NUL on their way to the file, this would find the 12 stored under the
  // longer key.
  EXPECT_EQ(s.getInt(std::string_view("a")), 0);
  EXPECT_EQ(s.getString("Name"), "Zombie Ärger ☠");
  EXPECT_EQ(s.getInt("Unsaved"), 77);
  // Four keys from checkValueSemantics, plus nasty, Empty, withNul, Name and Unsaved.
  EXPECT_EQ(s.entries().size(), 9u);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, OneTransactionPerFrameAndNoneForAnIdleFrame) {
  Store s(file_, &log_);
  const fs::path wal = dir_ / "progress.db-wal";
  RawDb raw(file_);
  // Opening the store may already have written to the journal, so the checks below count from here
  // and not from zero.
  const int before = walTransactions(wal);
  // SQLite changes this number on a connection when another connection has committed, so it shows
  // writes by the store and none by raw itself.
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
  // Key3 already holds 4, since Key0 to Key9 were given 1 to 10.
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

TEST_F(StoreTest, LockHeldByAnotherProgramIsNamedAndRetriedAtAnInterval) {
  Store s(file_, &log_);
  RawDb other(file_);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first statement and
  // leave the store free to write.
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // another writer holds the file
  s.setInt("Cash", 500);
  EXPECT_FALSE(s.commit());
  // The second failure belongs to the same episode and must not add a line to the log.
  EXPECT_FALSE(s.commit());
  ASSERT_EQ(log_.lines().size(), 1u);
  const std::string& line = log_.lines()[0].text;
  EXPECT_NE(line.find("saving failed"), std::string::npos) << line;
  EXPECT_NE(line.find("holds a lock"), std::string::npos) << line;
  // The message must name the lock as the cause and not send the reader looking for a disk
  // problem.
  EXPECT_EQ(line.find("disk"), std::string::npos) << line;
  EXPECT_EQ(s.getInt("Cash"), 500);
  ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);

  // The lock is gone, but frames do not try again before the retry interval is up.
  EXPECT_FALSE(s.commit());
  // The value is still waiting in memory: getInt() sees 500 while the file has no such row.
  EXPECT_EQ(other.number("SELECT count(*) FROM progress WHERE key = 'Cash'"), 0);
  s.setRetryInterval(std::chrono::steady_clock::duration::zero());
  // The next commit must save this key together with Cash, which has been pending since the first
  // failure.
  s.setInt("Stars2Level0", 3);
  EXPECT_TRUE(s.commit());
  EXPECT_EQ(other.number("SELECT value FROM progress WHERE key = 'Cash'"), 500);
  EXPECT_EQ(other.number("SELECT value FROM progress WHERE key = 'Stars2Level0'"), 3);
  EXPECT_TRUE(log_.contains("saving works again"));
  // The failed commits gave one error between them, and the line about the recovery is not an
  // error.
  EXPECT_EQ(errorLines(log_).size(), 1u);
}

TEST_F(StoreTest, KilledWriterLosesNoCommittedFrame) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // The child opens its store after the fork, because an SQLite connection must not be carried
  // across one.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    Log quiet;
    quiet.setEcho(false);
    Store s(file_, &quiet);
    for (int round = 1; round < 10000000; ++round) {
      // All ten keys and Round get the same number in one commit, so a frame saved in part would
      // show as keys that disagree.
      for (int k = 0; k < 10; ++k) s.setInt("Key" + std::to_string(k), round);
      s.setString("Round", std::to_string(round));
      // _exit skips the test framework's cleanup, which belongs to the parent. The distinct codes
      // show up in the status the parent prints.
      if (!s.commit()) ::_exit(3);
      // The round is reported after its commit has returned, so a number in the pipe is a promise
      // that the frame was saved.
      if (::write(pipeFds[1], &round, sizeof round) != sizeof round) ::_exit(4);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  // The parent has closed its own write end, so once the child is dead the second read loop meets
  // the end of the pipe instead of waiting forever. That loop is needed because rounds confirmed
  // after the 300th may still sit in the pipe.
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
    // The raw connection has its own scope so that it is closed before the store opens the file.
    RawDb raw(file_);
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
  }
  Store s(file_, &log_);
  ASSERT_TRUE(s.persistent());
  const int saved = s.getInt("Key0");
  // Every confirmed frame is there; the frame in flight is there whole or not at all.
  EXPECT_GE(saved, confirmed);
  // The child may die after a commit but before its report. If 312 was the last number read, the
  // file may hold 312 or 313.
  EXPECT_LE(saved, confirmed + 1);
  for (int k = 1; k < 10; ++k) EXPECT_EQ(s.getInt("Key" + std::to_string(k)), saved);
  EXPECT_EQ(s.getString("Round"), std::to_string(saved));
  EXPECT_TRUE(log_.lines().empty());
}

// One way to spoil the file before the store opens it, and the words the store must use for it.
struct DamageCase {
  const char* name;
  // Runs while no store is open and leaves the spoiled file at the given path.
  void (*make)(const fs::path& file);
  const char* reason;  // part of the log line
};

void makeGarbage(const fs::path& file) {
  // Neither the database nor its journal has a valid header, so this case also shows that a stray
  // journal is moved along with its database.
  writeBytes(file, garbage(8192));
  writeBytes(fs::path(file.string() + "-wal"), garbage(1000));
}

void makeForeign(const fs::path& file) {
  RawDb raw(file);
  // A healthy SQLite file of another program: it opens without error, so the store has to tell
  // from its contents that it is not its own.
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
    // 400 values of 100 characters are 40000 bytes, well over the 16384 that the size check below
    // asks for.
    for (int i = 0; i < 400; ++i) s.setString("Key" + std::to_string(i), std::string(100, 'a' + i % 26));
    s.commit();
  }
  std::string bytes = readBytes(file);
  // The store is closed by now, so its rows are in the main file and not in the journal. A failure
  // here ends just this helper, not the test that called it.
  ASSERT_GT(bytes.size(), 4u * 4096);
  // Overwrites bytes 4104 to 12287 and spares the first 4096, which hold the header and the
  // schema. The file still looks like a progress store, and the damage shows when its rows are
  // read.
  for (std::size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
  writeBytes(file, bytes);
}

class StoreDamage : public StoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamage, FileIsMovedAsideAndAFreshStoreWorks) {
  GetParam().make(file_);
  // The bytes must be read before the store opens, because opening moves the files away.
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
    // The fresh store must be usable at once, in the same session that found the damage.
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
    // What follows the database's new name must be one of SQLite's own suffixes. The journal has
    // to share that name, or SQLite could not pair the two when the old file is examined.
    const std::string rest = p.string().substr(old.string().size());
    EXPECT_TRUE(rest.empty() || rest == "-wal" || rest == "-shm") << p;
  }
  if (hadWal) {
    EXPECT_TRUE(readBytes(old.string() + "-wal") == originalWal) << "the moved journal was changed";
  }
  EXPECT_FALSE(fs::exists(dir_ / "progress.db-journal"));
  // The replacement opens as an ordinary store: the saved value is there and the log has gained no
  // line.
  Store again(file_, &log_);
  EXPECT_EQ(again.getInt("Cash"), 300);
  EXPECT_EQ(log_.lines().size(), 1u);
}

// The name of each case becomes part of the test's name, where googletest allows letters, digits
// and underscores, so no spaces or dashes.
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
  // Another size than the first time, so the two kept files can be told apart below.
  writeBytes(file_, garbage(5000));
  { Store s(file_, &log_); }
  std::vector<fs::path> databases;
  for (const fs::path& p : movedAside()) {
    if (p.string().back() != 'l' && p.string().back() != 'm') databases.push_back(p);  // not -wal, -shm
  }
  ASSERT_EQ(databases.size(), 2u);
  // 4096 and 5000 bytes: both damaged files survive, and the second did not take the place of the
  // first.
  EXPECT_NE(fs::file_size(databases[0]), fs::file_size(databases[1]));
  EXPECT_EQ(log_.lines().size(), 2u);
}

TEST_F(StoreTest, FilesAreOwnerOnlyWhateverTheUmask) {
  // With nothing masked, the modes below are what the store itself asked for and owe nothing to
  // the user's settings.
  const mode_t old = ::umask(0);
  {
    Store s(file_, &log_);
    s.setInt("Cash", 1);
    ASSERT_TRUE(s.commit());
    // The journal and the shared-memory file are checked while the store is open, since SQLite
    // normally removes them when the last connection closes.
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
    // No commit follows: closing the store saves the value.
    s.setInt("UnlockedLevel", 2);
  }
  Store s(deep, &log_);
  EXPECT_EQ(s.getInt("UnlockedLevel"), 2);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, UnusableFolderFallsBackToMemoryAndSavesOnceItCanBeMade) {
  writeBytes(dir_ / "blocker", "a file where a folder should be");
  // A folder cannot be made below a regular file, so creating the path fails whatever rights the
  // user has.
  const fs::path file = dir_ / "blocker" / "sub" / "progress.db";
  {
    Store s(file, &log_);
    // With no wait between attempts, each commit below tries the folder again.
    s.setRetryInterval(std::chrono::steady_clock::duration::zero());
    EXPECT_FALSE(s.persistent());
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].text.find("cannot create the folder"), std::string::npos) << log_.lines()[0].text;
    EXPECT_NE(log_.lines()[0].text.find("kept in memory"), std::string::npos);
    s.setInt("Cash", 10);
    EXPECT_EQ(s.getInt("Cash"), 10);
    EXPECT_FALSE(s.commit());
    // The store must not clear the way by moving or changing a file that is not at its own path.
    EXPECT_EQ(readBytes(dir_ / "blocker"), "a file where a folder should be");
    fs::remove(dir_ / "blocker");
    // This commit creates the folder, opens the database and writes the value held in memory so
    // far.
    EXPECT_TRUE(s.commit());
  }
  Store s(file, &log_);
  EXPECT_EQ(s.getInt("Cash"), 10);
}

TEST_F(StoreTest, FolderUnderOurNameIsMovedAsideWithItsRights) {
  // Makes a folder at the very path where the database file should be.
  fs::create_directories(file_);
  writeBytes(file_ / "note.txt", "kept");
  ::chmod(file_.c_str(), 0755);
  {
    Store s(file_, &log_);
    EXPECT_TRUE(s.persistent());
  }
  const auto moved = movedAside();
  ASSERT_EQ(moved.size(), 1u);
  // The mode is still 0755: the owner-only rule for the store's own files must not be applied to a
  // folder it merely moves.
  EXPECT_EQ(fs::status(moved[0]).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                fs::perms::others_exec);
  EXPECT_EQ(readBytes(moved[0] / "note.txt"), "kept");
}

}  // namespace
}  // namespace dm
