// The progress store. Reads and writes go to a hash map; commit() writes the keys set since
// the last commit to SQLite in one transaction.
//
// On disk: one table,
//   progress(key TEXT PRIMARY KEY, type INTEGER, value ANY)   STRICT, WITHOUT ROWID
// where type 0 holds a 32-bit integer in value and type 1 holds text. CHECK constraints keep
// other shapes out. The file's application_id marks it as ours and user_version is the
// layout's version (1), so a file some other program left under our name is recognised.
// The journal is WAL with synchronous=NORMAL: a committed transaction survives the process
// being killed at any moment; sync() commits with synchronous=FULL so milestones also survive
// a power cut.
//
// The store is in one of four states: Memory (no file at all), Saving (connected), Waiting
// (something is in the way of saving; the values live in memory and the file is tried again
// every retry interval) and Off (reads only, by request or because the file cannot be used
// safely). Only bound parameters reach SQL: keys and values are never spliced into a statement.
#include "engine/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <system_error>

#include "engine/log/log.h"

namespace dm {

namespace {

using Clock = std::chrono::steady_clock;

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
  }
};

struct Slot {
  bool isString = false;
  std::int32_t number = 0;
  std::string text;
  bool dirty = false;
};

using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

constexpr int kApplicationId = 0x444d5053;  // marks the file as a progress store of ours
constexpr int kLayoutVersion = 1;
// How long opening at start-up waits for another connection to let go of the file (a tool
// finishing a write). Frames never wait: once running, a lock makes the commit fail at once
// and saving is tried again after the retry interval.
constexpr int kStartupBusyMs = 250;
// Between attempts while saving fails: long enough that a frame almost never pays for one,
// short enough that progress is on disk soon after the disk has room again.
constexpr auto kRetryInterval = std::chrono::seconds(2);
constexpr int kTypeInt = 0;
constexpr int kTypeText = 1;

constexpr const char* kCreateSchema =
    "CREATE TABLE progress ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value ANY NOT NULL,"
    " CHECK ((type = 0 AND typeof(value) = 'integer'"
    "         AND value BETWEEN -2147483648 AND 2147483647)"
    "     OR (type = 1 AND typeof(value) = 'text'))"
    ") STRICT, WITHOUT ROWID";

// Which way an attempt to open the file went.
enum class Outcome {
  Ok,
  Damaged,      // SQLite finds it damaged, or it is not ours: move it aside and start fresh
  Unavailable,  // something is in the way (disk, lock, rights): leave it alone, play from memory
};

struct Attempt {
  Outcome outcome = Outcome::Ok;
  std::string reason;
  int code = SQLITE_OK;
  int sysErrno = 0;
};

// How a connection reads the file. The last two are for reading a store that cannot be opened
// the usual way: Immutable when no write-ahead log holds anything (a read-only folder, a log
// that is a folder), Exclusive to keep the log's index in memory rather than in -shm (a full
// disk cannot grow -shm).
enum class Connect { ReadWrite, ReadOnly, Immutable, Exclusive };

Outcome classify(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Outcome::Damaged : Outcome::Unavailable;
}

std::string withSuffix(const std::filesystem::path& p, std::string_view suffix) {
  std::string s = p.string();
  s += suffix;
  return s;
}

bool lstatOf(const std::string& path, struct stat* st) { return ::lstat(path.c_str(), st) == 0; }

bool exists(const std::string& path) {
  struct stat st {};
  return lstatOf(path, &st);
}

bool isRegular(const std::string& path) {
  struct stat st {};
  return lstatOf(path, &st) && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return lstatOf(path, &st) && S_ISDIR(st.st_mode);
}

bool nonEmptyFile(const std::string& path) {
  struct stat st {};
  return lstatOf(path, &st) && S_ISREG(st.st_mode) && st.st_size > 0;
}

// With this process's effective rights, as the writes will be made.
bool writable(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// Owner read and write only, whatever the umask: the file holds the player's progress. A
// folder keeps its rights (without the x bit its owner could not even look inside).
void restrictMode(const std::string& path) {
  if (isRegular(path)) ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
}

std::string timestampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
  return buf;
}

// A "file:" address for options in the query; every byte that could be read as URI syntax
// is escaped.
std::string uriFor(const std::string& path, const char* query) {
  static const char* hex = "0123456789abcdef";
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

// Runs a statement that returns at most one row and hands back its first column as text.
int single(sqlite3* db, const char* sql, std::string* result) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      if (result) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        *result = t ? reinterpret_cast<const char*>(t) : "";
      }
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      if (result) result->clear();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

int readInt(sqlite3* db, const char* sql, long long* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      *out = sqlite3_column_int64(stmt, 0);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      *out = 0;
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

// The integrity check reports a page it could not read as a finding ("unable to get the
// page. error code=266"), not as a failure. Such a report says nothing about damage: returns
// the first code in it that is not damage, or SQLITE_OK.
int failedReading(const std::string& report) {
  for (std::size_t at = report.find("error code"); at != std::string::npos; at = report.find("error code", at + 1)) {
    std::size_t digits = at + 10;
    while (digits < report.size() && (report[digits] == '=' || report[digits] == ' ')) ++digits;
    int code = 0;
    bool any = false;
    for (; digits < report.size() && std::isdigit(static_cast<unsigned char>(report[digits])) && code < 1000000;
         ++digits) {
      code = code * 10 + (report[digits] - '0');
      any = true;
    }
    if (any && classify(code) != Outcome::Damaged) return code;
  }
  return SQLITE_OK;
}

std::string errorText(sqlite3* db, const char* what, int rc) {
  std::string s = what;
  s += ": ";
  s += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return s;
}

Attempt failed(sqlite3* db, const char* what, int rc) {
  return {classify(rc), errorText(db, what, rc), rc, db ? sqlite3_system_errno(db) : 0};
}

// A brand-new file (no tables, no marks) is to get our table; any other file must be
// exactly our layout. Reads only: a file that is not ours is left untouched.
Attempt checkLayout(sqlite3* db, bool* fresh) {
  long long appId = 0, version = 0, objects = 0;
  int rc = readInt(db, "PRAGMA application_id", &appId);
  if (rc == SQLITE_OK) rc = readInt(db, "PRAGMA user_version", &version);
  if (rc == SQLITE_OK) rc = readInt(db, "SELECT count(*) FROM sqlite_master", &objects);
  if (rc != SQLITE_OK) return failed(db, "cannot read the layout", rc);
  *fresh = objects == 0 && appId == 0 && version == 0;
  if (*fresh) return {};
  if (appId != kApplicationId) {
    return {Outcome::Damaged,
            "it is not a progress store (other tables, unknown application id " + std::to_string(appId) + ")"};
  }
  if (version != kLayoutVersion) return {Outcome::Damaged, "unknown layout version " + std::to_string(version)};
  // Column names, types and the key: exactly what kCreateSchema makes.
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('progress') ORDER BY cid", -1, &stmt,
                          nullptr);
  std::string columns;
  while (rc == SQLITE_OK) {
    const int step = sqlite3_step(stmt);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      rc = step;
      break;
    }
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    columns += name ? name : "";
    columns += ' ';
    columns += type ? type : "";
    columns += ' ';
    columns += std::to_string(sqlite3_column_int(stmt, 2));
    columns += ';';
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) return failed(db, "cannot read the layout", rc);
  if (columns != "key TEXT 1;type INTEGER 0;value ANY 0;") {
    return {Outcome::Damaged, "the progress table has unexpected columns (" + columns + ")"};
  }
  return {};
}

int createLayout(sqlite3* db) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    const std::string stamp = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                              "; PRAGMA user_version=" + std::to_string(kLayoutVersion);
    rc = sqlite3_exec(db, stamp.c_str(), nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// Until a file has passed its checks, closing must leave it exactly as found: no checkpoint
// into a damaged file, and its write-ahead log kept (it may hold the last frames someone
// wants to rescue). Reading connections keep it that way.
void keepFilesOnClose(sqlite3* db, bool keep) {
  int flag = keep ? 1 : 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

struct Row {
  std::string key;
  Slot slot;
};

// Every row of the table; rows of a shape the table's checks forbid are counted and left out.
int readRows(sqlite3* db, std::vector<Row>* rows, std::size_t* skipped) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM progress", -1, &stmt, nullptr);
  while (rc == SQLITE_OK) {
    const int step = sqlite3_step(stmt);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      rc = step;
      break;
    }
    const auto* k = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
    Row row;
    row.key.assign(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    const int type = sqlite3_column_int(stmt, 1);
    const int storage = sqlite3_column_type(stmt, 2);
    if (type == kTypeInt && storage == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        ++*skipped;
        continue;
      }
      row.slot.number = static_cast<std::int32_t>(v);
    } else if (type == kTypeText && storage == SQLITE_TEXT) {
      const auto* t = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
      row.slot.isString = true;
      row.slot.text.assign(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
    } else {
      ++*skipped;
      continue;
    }
    rows->push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rc;
}

}  // namespace

struct Store::Impl {
  enum class State { Memory, Saving, Waiting, Off };

  Map values;
  // Slots written since the last commit, in the order they were first written. Map nodes
  // never move and keys are never erased, so the pointers stay valid.
  std::vector<Map::value_type*> dirty;
  Log* log = nullptr;
  std::filesystem::path file;
  std::string path;
  State state = State::Memory;
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* end = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* syncFull = nullptr;
  sqlite3_stmt* syncNormal = nullptr;
  // Memory holds everything the file holds (read at start, or there was nothing to read).
  // When not, the file's values are taken as soon as it can be read.
  bool known = true;
  bool failing = false;   // the failure is logged; quiet until saving works again
  bool unsynced = false;  // commits since the last full sync
  Clock::time_point failedAt{};
  Clock::duration retryInterval = kRetryInterval;
  Attempt writeFailure;  // how the last failed statement failed

  ~Impl() { close(); }

  void report(LogLevel level, const std::string& text) const {
    if (log) {
      log->write(level, text);
    } else {
      std::cerr << '[' << logLevelName(level) << "] " << text << '\n';
    }
  }

  void close() {
    for (sqlite3_stmt** s : {&begin, &upsert, &end, &rollback, &syncFull, &syncNormal}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  // What stands in the way, in the words of what to do about it.
  std::string cause(const Attempt& a) const {
    const int primary = a.code & 0xff;
    const int err = a.sysErrno;
    const std::string sqliteSays = " [" + a.reason + "]";
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      return "another program holds a lock on the file (a second copy of the game or a database tool; close it)" +
             sqliteSays;
    }
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT) return "the disk is full (free some space)" + sqliteSays;
    for (const char* journal : {"-wal", "-shm"}) {
      const std::string p = withSuffix(file, journal);
      if (isFolder(p)) return p + " is a folder, not a file (move it out of the way)" + sqliteSays;
      if (exists(p) && !writable(p)) return p + " cannot be written (check its owner and rights)" + sqliteSays;
    }
    if (exists(path) && !writable(path)) return path + " cannot be written (check its owner and rights)" + sqliteSays;
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    if (!isFolder(folder)) return a.reason;
    if (err == EROFS) return "the disk holding " + folder + " is mounted read-only" + sqliteSays;
    if (!writable(folder)) return "the folder " + folder + " is read-only (check its owner and rights)" + sqliteSays;
    std::string s = primary == SQLITE_IOERR      ? "the disk reported an I/O error"
                    : primary == SQLITE_CANTOPEN  ? "the file cannot be opened"
                    : primary == SQLITE_READONLY  ? "the file or its journal cannot be written"
                                                  : "the file cannot be used";
    if (err != 0) {
      s += " (";
      s += std::strerror(err);
      s += ')';
    }
    return s + sqliteSays;
  }

  // Opens a connection and checks the file. A ReadWrite connection is left ready to write in
  // `db`; the others hand theirs to `out` for reading and are closed by the caller.
  Attempt connect(Connect how, int busyMs, sqlite3** out) {
    sqlite3* c = nullptr;
    int rc = SQLITE_OK;
    switch (how) {
      case Connect::ReadWrite:
        rc = sqlite3_open_v2(path.c_str(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        break;
      case Connect::ReadOnly:
        rc = sqlite3_open_v2(path.c_str(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        break;
      case Connect::Immutable:
        rc = sqlite3_open_v2(uriFor(path, "immutable=1").c_str(), &c,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        break;
      case Connect::Exclusive:
        rc = sqlite3_open_v2(path.c_str(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        break;
    }
    Attempt a;
    if (rc != SQLITE_OK) {
      a = failed(c, "cannot open the file", rc);
      sqlite3_close_v2(c);
      return a;
    }
    sqlite3_extended_result_codes(c, 1);
    sqlite3_busy_timeout(c, busyMs);
    keepFilesOnClose(c, true);
    if (how == Connect::Exclusive) rc = single(c, "PRAGMA locking_mode=EXCLUSIVE", nullptr);

    std::string text;
    bool fresh = false;
    if (rc == SQLITE_OK) rc = single(c, "PRAGMA integrity_check", &text);
    if (rc != SQLITE_OK) {
      a = failed(c, "cannot read the file", rc);
    } else if (const int ioError = failedReading(text); ioError != SQLITE_OK) {
      a = {Outcome::Unavailable, "cannot read the file: " + text, ioError, sqlite3_system_errno(c)};
    } else if (text != "ok") {
      a = {Outcome::Damaged, "integrity check failed: " + text};
    } else {
      a = checkLayout(c, &fresh);
    }
    if (a.outcome == Outcome::Ok && how == Connect::ReadWrite) a = prepareToWrite(c, fresh);
    if (a.outcome != Outcome::Ok) {
      sqlite3_close_v2(c);
      return a;
    }
    if (how == Connect::ReadWrite) {
      db = c;
      sqlite3_busy_timeout(db, 0);
    } else {
      *out = c;
    }
    return a;
  }

  Attempt prepareToWrite(sqlite3* c, bool fresh) {
    std::string mode;
    int rc = single(c, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return failed(c, "cannot switch to write-ahead logging", rc);
    if (mode != "wal") {
      report(LogLevel::Warning, "progress store " + path + ": write-ahead logging is not available (journal mode " +
                                    mode + "); commits are safe but slower");
    }
    rc = single(c, "PRAGMA synchronous=NORMAL", nullptr);
    if (rc != SQLITE_OK) return failed(c, "cannot set the sync mode", rc);
    if (fresh) {
      rc = createLayout(c);
      if (rc != SQLITE_OK) return failed(c, "cannot create the table", rc);
    } else {
      // Opening only reads. A -shm or -wal this process cannot write, or another writer's
      // lock, shows when a write begins: find out now rather than at the first frame.
      rc = sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return failed(c, "cannot begin a write", rc);
      sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    const auto prepare = [c](const char* sql, sqlite3_stmt** stmt) {
      return sqlite3_prepare_v3(c, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    };
    rc = prepare("BEGIN IMMEDIATE", &begin);
    if (rc == SQLITE_OK) {
      rc = prepare(
          "INSERT INTO progress(key, type, value) VALUES(?1, ?2, ?3) "
          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
          &upsert);
    }
    if (rc == SQLITE_OK) rc = prepare("COMMIT", &end);
    if (rc == SQLITE_OK) rc = prepare("ROLLBACK", &rollback);
    if (rc == SQLITE_OK) rc = prepare("PRAGMA synchronous=FULL", &syncFull);
    if (rc == SQLITE_OK) rc = prepare("PRAGMA synchronous=NORMAL", &syncNormal);
    if (rc != SQLITE_OK) {
      Attempt a = failed(c, "cannot prepare the writes", rc);
      for (sqlite3_stmt** s : {&begin, &upsert, &end, &rollback, &syncFull, &syncNormal}) {
        sqlite3_finalize(*s);
        *s = nullptr;
      }
      return a;
    }
    keepFilesOnClose(c, false);
    return {};
  }

  // The file's rows into memory. Values this run set before the file could be read give way to
  // the saved ones (they were made from a blank start); `overruled` counts them.
  Attempt load(sqlite3* c, std::size_t* overruled) {
    std::vector<Row> rows;
    std::size_t skipped = 0;
    const int rc = readRows(c, &rows, &skipped);
    if (rc != SQLITE_OK) return failed(c, "cannot read the values", rc);
    std::size_t replaced = 0;
    for (Row& row : rows) {
      auto [it, inserted] = values.try_emplace(std::move(row.key));
      if (!inserted && it->second.dirty) ++replaced;
      it->second = std::move(row.slot);
    }
    if (replaced > 0) std::erase_if(dirty, [](const Map::value_type* e) { return !e->second.dirty; });
    if (overruled) *overruled = replaced;
    if (skipped > 0) {
      // Only a hand-edited file gets here (the table's checks forbid such rows). The keys
      // read as absent and the next write of each replaces the bad row.
      report(LogLevel::Warning, "progress store " + path + ": skipped " + std::to_string(skipped) +
                                    " entries whose values are not a 32-bit integer or text");
    }
    return {};
  }

  // Reads the values from a file that cannot be opened for writing. Returns whether it could.
  // While another program may be writing (`shared`), only a reader that honours its locks is
  // safe.
  bool readOnly(bool shared) {
    if (!nonEmptyFile(path)) return true;  // nothing saved yet
    const Connect fallback = nonEmptyFile(withSuffix(file, "-wal")) ? Connect::Exclusive : Connect::Immutable;
    for (const Connect how : {Connect::ReadOnly, fallback}) {
      if (how == fallback && shared) break;
      sqlite3* c = nullptr;
      if (connect(how, kStartupBusyMs, &c).outcome != Outcome::Ok) continue;
      const bool read = load(c, nullptr).outcome == Outcome::Ok;
      sqlite3_close_v2(c);
      if (read) return true;
    }
    return false;
  }

  // Makes the file, then connects to it for writing.
  Attempt attach(int busyMs) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      return {Outcome::Unavailable, "cannot create the folder " + file.parent_path().string() + ": " + ec.message(),
              SQLITE_CANTOPEN, ec.value()};
    }
    // Made here rather than by SQLite so it is never readable by others, not even briefly.
    // O_CREAT without O_TRUNC: an existing file is left exactly as it is.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
      const int err = errno;
      // A folder or other odd thing under our name can be moved aside; missing rights cannot
      // be fixed from here.
      const bool odd = err == EISDIR || err == ELOOP || err == ENXIO;
      return {odd ? Outcome::Damaged : Outcome::Unavailable, std::string("cannot open the file: ") + std::strerror(err),
              SQLITE_CANTOPEN, err};
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    Attempt a = connect(Connect::ReadWrite, busyMs, nullptr);
    if (a.outcome != Outcome::Ok) return a;
    restrictMode(path);
    restrictMode(withSuffix(file, "-wal"));
    restrictMode(withSuffix(file, "-shm"));
    return a;
  }

  // Renames the file and its journal files to "<name>.corrupt-<time>"; nothing is deleted and
  // no earlier copy is overwritten. Returns the new name, or "" when the move failed.
  std::string moveAside(std::string* why) {
    const std::string base = withSuffix(file, ".corrupt-" + timestampNow());
    std::string dest = base;
    for (int n = 2; exists(dest) || exists(dest + "-wal") || exists(dest + "-shm") || exists(dest + "-journal");
         ++n) {
      dest = base + "-" + std::to_string(n);
    }
    for (const char* part : {"", "-wal", "-shm", "-journal"}) {
      const std::string from = withSuffix(file, part);
      if (!exists(from)) continue;
      if (::rename(from.c_str(), (dest + part).c_str()) != 0) {
        if (*part == '\0' || *part == 'w') {  // the file itself or its log: nothing may be lost
          *why = std::strerror(errno);
          return {};
        }
        continue;
      }
      restrictMode(dest + part);
    }
    return dest;
  }

  // After a file was set aside: a fresh one, which gets every value memory holds.
  bool startFresh(const std::string& what, const std::string& dest) {
    const Attempt fresh = attach(kStartupBusyMs);
    if (fresh.outcome != Outcome::Ok) {
      report(LogLevel::Error, what + "; moved it to " + dest + ", but a fresh store could not be made either (" +
                                  cause(fresh) + "); progress is kept in memory and saved once that is fixed");
      wait(true);
      return false;
    }
    state = State::Saving;
    for (auto& entry : values) markDirty(entry);
    report(LogLevel::Error, what + "; moved it to " + dest + " and started a fresh store");
    return true;
  }

  void wait(bool logged) {
    close();
    state = State::Waiting;
    failing = failing || logged;
    failedAt = Clock::now();
  }

  void open(StoreAccess access) {
    // Another copy owns the folder and may be writing: read as a reader that honours its locks,
    // and touch nothing.
    if (access == StoreAccess::ReadOnly) {
      state = State::Off;
      const bool read = readOnly(true);
      report(LogLevel::Warning, "progress store " + path + (read ? ": progress read" : ": progress could not be read") +
                                    "; this run saves nothing, so its own progress will not be kept");
      return;
    }

    // A write-ahead log without its database: SQLite would throw it away on opening, with
    // whatever progress it holds. It goes aside with the rest, where a tool can still read it.
    const std::string wal = withSuffix(file, "-wal");
    if (nonEmptyFile(wal) && (!exists(path) || (isRegular(path) && !nonEmptyFile(path)))) {
      std::string why;
      const std::string dest = moveAside(&why);
      if (dest.empty()) {
        report(LogLevel::Error, "progress store " + path + ": found " + wal +
                                    " without its database and could not move it aside (" + why +
                                    "); nothing is saved this run, so nothing in it is lost. Move it away by hand");
        state = State::Off;
        return;
      }
      startFresh("progress store " + path + ": found " + wal + " without its database (it may hold progress a tool "
                 "can rescue)", dest + "-wal");
      return;
    }

    Attempt first = attach(kStartupBusyMs);
    if (first.outcome == Outcome::Ok) {
      state = State::Saving;
      first = load(db, nullptr);
      if (first.outcome == Outcome::Ok) return;
      close();
      values.clear();
    }
    if (first.outcome == Outcome::Unavailable) {
      unavailableAtStart(first);
      return;
    }
    std::string why;
    const std::string dest = moveAside(&why);
    if (dest.empty()) {
      report(LogLevel::Error, "progress store " + path + " is unreadable (" + first.reason +
                                  ") and could not be moved aside (" + why +
                                  "); progress is kept in memory only this run");
      state = State::Off;
      return;
    }
    startFresh("progress store " + path + " was unreadable (" + first.reason + ")", dest);
  }

  void unavailableAtStart(const Attempt& a) {
    const int primary = a.code & 0xff;
    known = readOnly(primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
    report(LogLevel::Error, "progress store " + path + " cannot be saved to: " + cause(a) + ". " +
                                (known ? "Its progress was read; this run's"
                                       : "Its progress could not be read either, so this run starts blank; its") +
                                " progress is kept in memory and saved as soon as that is fixed");
    wait(true);
  }

  void markDirty(Map::value_type& entry) {
    if (entry.second.dirty || (state != State::Saving && state != State::Waiting)) return;
    entry.second.dirty = true;
    dirty.push_back(&entry);
  }

  // Runs a prepared statement; a failure is kept in `writeFailure` as it was (later statements
  // would overwrite SQLite's own record of it).
  bool step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) writeFailure = failed(db, "saving failed", sqlite3_extended_errcode(db));
    sqlite3_reset(stmt);
    return ok;
  }

  // One transaction of every dirty slot. Returns SQLite's code for the first failure.
  int writeDirty() {
    if (!step(begin)) return writeFailure.code;
    for (const Map::value_type* entry : dirty) {
      const std::string& key = entry->first;
      const Slot& slot = entry->second;
      sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (slot.isString) {
        sqlite3_bind_int(upsert, 2, kTypeText);
        sqlite3_bind_text(upsert, 3, slot.text.data(), static_cast<int>(slot.text.size()), SQLITE_STATIC);
      } else {
        sqlite3_bind_int(upsert, 2, kTypeInt);
        sqlite3_bind_int(upsert, 3, slot.number);
      }
      if (!step(upsert)) return writeFailure.code;
    }
    if (!step(end)) return writeFailure.code;
    return SQLITE_OK;
  }

  // Back to the file after a failure. Returns whether the store is saving again.
  bool reconnect() {
    const Attempt a = attach(0);
    if (a.outcome == Outcome::Unavailable) {
      failedAt = Clock::now();
      return false;
    }
    if (a.outcome == Outcome::Damaged) {
      std::string why;
      const std::string dest = moveAside(&why);
      if (dest.empty()) {
        failedAt = Clock::now();
        return false;
      }
      return startFresh("progress store " + path + " turned out damaged once it could be read (" + a.reason + ")", dest);
    }
    state = State::Saving;
    if (!known) {
      std::size_t overruled = 0;
      if (load(db, &overruled).outcome != Outcome::Ok) {
        wait(false);
        return false;
      }
      known = true;
      report(LogLevel::Info, "progress store " + path + " can be read again; its saved values are back" +
                                 (overruled > 0 ? " (they replace " + std::to_string(overruled) +
                                                      " values this run set before it could read them)"
                                                : std::string()));
    }
    return true;
  }

  // `force`: try now, whatever the retry interval (sync, the last commit before closing).
  bool commit(bool force, bool durable) {
    if (state == State::Memory || state == State::Off) return state == State::Memory;
    if (state == State::Waiting) {
      if (dirty.empty() && !durable) return true;
      if (!force && Clock::now() - failedAt < retryInterval) return false;
      if (!reconnect()) return false;
    }
    if (dirty.empty() && !(durable && unsynced)) return true;
    int rc = durable && !step(syncFull) ? writeFailure.code : SQLITE_OK;
    if (rc == SQLITE_OK && !dirty.empty()) {
      rc = writeDirty();
    } else if (rc == SQLITE_OK) {
      rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      if (rc != SQLITE_OK) writeFailure = failed(db, "saving failed", rc);
    }
    Attempt a;  // only a failure fills it: a frame that saves allocates nothing
    if (rc != SQLITE_OK) a = std::move(writeFailure);
    if (durable) step(syncNormal);
    sqlite3_clear_bindings(upsert);
    if (rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(db)) step(rollback);
      if (!failing) {
        report(LogLevel::Error, "progress store " + path + ": saving failed: " + cause(a) + "; " +
                                    std::to_string(dirty.size()) +
                                    " changed values are kept in memory and saved again once that is fixed");
      }
      wait(true);
      return false;
    }
    for (Map::value_type* entry : dirty) entry->second.dirty = false;
    dirty.clear();
    unsynced = !durable;
    if (failing) {
      failing = false;
      report(LogLevel::Info, "progress store " + path + ": saving works again");
    }
    return true;
  }
};

Store::Store() : impl_(std::make_unique<Impl>()) {}

Store::Store(const std::filesystem::path& file, Log* log, StoreAccess access)
    : impl_(std::make_unique<Impl>()), file_(file) {
  impl_->log = log;
  impl_->file = file;
  impl_->path = file.string();
  impl_->dirty.reserve(64);
  impl_->open(access);
}

Store::~Store() {
  // A normal exit keeps what the last frame wrote.
  impl_->commit(true, false);
}

int Store::getInt(std::string_view key, int fallback) const {
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end() || it->second.isString) return fallback;
  return it->second.number;
}

std::string Store::getString(std::string_view key) const { return getStringRef(key); }

const std::string& Store::getStringRef(std::string_view key) const {
  static const std::string kEmpty;
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end() || !it->second.isString) return kEmpty;
  return it->second.text;
}

void Store::setInt(std::string_view key, int value) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) {
    it = impl_->values.emplace(std::string(key), Slot{}).first;
  } else if (!it->second.isString && it->second.number == value) {
    return;  // unchanged: nothing to save
  }
  Slot& slot = it->second;
  slot.isString = false;
  slot.number = value;
  slot.text.clear();
  impl_->markDirty(*it);
}

void Store::setString(std::string_view key, std::string_view value) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) {
    it = impl_->values.emplace(std::string(key), Slot{}).first;
  } else if (it->second.isString && it->second.text == value) {
    return;
  }
  Slot& slot = it->second;
  slot.isString = true;
  slot.number = 0;
  slot.text.assign(value.data(), value.size());
  impl_->markDirty(*it);
}

bool Store::hasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

bool Store::commit() { return impl_->commit(false, false); }

bool Store::sync() { return impl_->commit(true, true); }

bool Store::persistent() const { return impl_->db != nullptr; }

void Store::setRetryInterval(std::chrono::steady_clock::duration interval) { impl_->retryInterval = interval; }

std::vector<Store::Entry> Store::entries() const {
  std::vector<Entry> out;
  entries(out);
  return out;
}

void Store::entries(std::vector<Entry>& out) const {
  out.resize(impl_->values.size());
  std::size_t i = 0;
  for (const auto& [key, slot] : impl_->values) {
    Entry& e = out[i++];
    e.key = key;
    e.isString = slot.isString;
    e.number = slot.number;
    e.text = slot.text;
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

}  // namespace dm
