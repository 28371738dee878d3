// The progress store. Reads and writes go to a hash map; commit() writes the keys set since
// the last commit to SQLite in one transaction.
//
// On disk: one table,
//   progress(key TEXT PRIMARY KEY, type INTEGER, value ANY)   STRICT, WITHOUT ROWID
// where type 0 holds a 32-bit integer in value and type 1 holds text. CHECK constraints keep
// other shapes out. The file's application_id marks it as ours and user_version is the
// layout's version (1), so a file some other program left under our name is recognised.
// The journal is WAL with synchronous=NORMAL: a committed transaction survives the process
// being killed at any moment (only a power cut may lose the last few).
//
// Only bound parameters reach SQL: keys and values are never spliced into a statement.
#include "engine/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <system_error>

#include "engine/log/log.h"

namespace dm {

namespace {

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
// How long a write waits for another connection to let go of the file. Only a second copy
// of the game or a tool holds it, and a frame must not stall on that for long.
constexpr int kBusyTimeoutMs = 250;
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
  Damaged,      // unreadable, failed its check, or not ours: move it aside and start fresh
  Unavailable,  // in use or out of reach: leave it alone and play on from memory
};

struct Attempt {
  Outcome outcome = Outcome::Ok;
  std::string reason;
};

Outcome classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return Outcome::Unavailable;
    default:
      return Outcome::Damaged;
  }
}

std::string withSuffix(const std::filesystem::path& p, std::string_view suffix) {
  std::string s = p.string();
  s += suffix;
  return s;
}

// Owner read and write only, whatever the umask: the file holds the player's progress.
void restrictMode(const std::string& path) { ::chmod(path.c_str(), S_IRUSR | S_IWUSR); }

std::string timestampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
  return buf;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

struct Store::Impl {
  Map values;
  // Slots written since the last commit, in the order they were first written. Map nodes
  // never move and keys are never erased, so the pointers stay valid.
  std::vector<Map::value_type*> dirty;
  Log* log = nullptr;
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* end = nullptr;
  sqlite3_stmt* rollback = nullptr;
  bool commitFailing = false;  // the failure is logged; quiet until a commit works again

  ~Impl() { close(); }

  void report(LogLevel level, const std::string& text) const {
    if (log) {
      log->write(level, text);
    } else {
      std::cerr << '[' << logLevelName(level) << "] " << text << '\n';
    }
  }

  void close() {
    for (sqlite3_stmt** s : {&begin, &upsert, &end, &rollback}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  std::string error(const char* what, int rc) const {
    std::string s = what;
    s += ": ";
    s += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return s;
  }

  // Runs a statement that returns at most one row and hands back its first column as text.
  int single(const char* sql, std::string* result) {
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

  Attempt fail(const char* what, int rc) {
    Attempt a{classify(rc), error(what, rc)};
    close();
    return a;
  }

  Attempt tryOpen(const std::filesystem::path& file) {
    const std::string path = file.string();
    // Made here rather than by SQLite so it is never readable by others, not even briefly.
    // O_CREAT without O_TRUNC: an existing file is left exactly as it is.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
      const int err = errno;
      Attempt a;
      a.reason = std::string("cannot open the file: ") + std::strerror(err);
      // A folder or other odd thing under our name can be moved aside; missing rights cannot
      // be fixed from here.
      a.outcome = (err == EISDIR || err == ELOOP || err == ENXIO) ? Outcome::Damaged
                                                                   : Outcome::Unavailable;
      return a;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);

    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return fail("cannot open the file", rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has passed its checks, closing must leave it exactly as found: no
    // checkpoint into a damaged file, and its write-ahead log kept (it may hold the last
    // frames someone wants to rescue).
    keepFilesOnClose(true);

    std::string text;
    rc = single("PRAGMA integrity_check", &text);
    if (rc != SQLITE_OK) return fail("cannot read the file", rc);
    if (text != "ok") {
      Attempt a{Outcome::Damaged, "integrity check failed: " + text};
      close();
      return a;
    }
    bool fresh = false;
    Attempt layout = checkLayout(&fresh);
    if (layout.outcome != Outcome::Ok) {
      close();
      return layout;
    }
    keepFilesOnClose(false);

    rc = single("PRAGMA journal_mode=WAL", &text);
    if (rc != SQLITE_OK) return fail("cannot switch to write-ahead logging", rc);
    if (text != "wal") {
      report(LogLevel::Warning, "progress store " + path + ": write-ahead logging is not available (journal mode " +
                                    text + "); commits are safe but slower");
    }
    rc = single("PRAGMA synchronous=NORMAL", nullptr);
    if (rc != SQLITE_OK) return fail("cannot set the sync mode", rc);
    if (fresh) {
      rc = createLayout();
      if (rc != SQLITE_OK) return fail("cannot create the table", rc);
    }

    rc = prepareWrites();
    if (rc != SQLITE_OK) return fail("cannot prepare the writes", rc);

    Attempt loaded = load(path);
    if (loaded.outcome != Outcome::Ok) {
      close();
      values.clear();
      return loaded;
    }
    restrictMode(path);
    restrictMode(withSuffix(file, "-wal"));
    restrictMode(withSuffix(file, "-shm"));
    return {};
  }

  void keepFilesOnClose(bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
  }

  int createLayout() {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      const std::string stamp = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                "; PRAGMA user_version=" + std::to_string(kLayoutVersion);
      rc = sqlite3_exec(db, stamp.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
  }

  int readInt(const char* sql, long long* out) {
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

  // A brand-new file (no tables, no marks) is to get our table; any other file must be
  // exactly our layout. Reads only: a file that is not ours is left untouched.
  Attempt checkLayout(bool* fresh) {
    long long appId = 0, version = 0, objects = 0;
    int rc = readInt("PRAGMA application_id", &appId);
    if (rc == SQLITE_OK) rc = readInt("PRAGMA user_version", &version);
    if (rc == SQLITE_OK) rc = readInt("SELECT count(*) FROM sqlite_master", &objects);
    if (rc != SQLITE_OK) return {classify(rc), error("cannot read the layout", rc)};
    *fresh = objects == 0 && appId == 0 && version == 0;
    if (*fresh) return {};
    if (appId != kApplicationId) {
      return {Outcome::Damaged, "it is not a progress store (other tables, unknown application id " +
                                    std::to_string(appId) + ")"};
    }
    if (version != kLayoutVersion) {
      return {Outcome::Damaged, "unknown layout version " + std::to_string(version)};
    }
    // Column names, types and the key: exactly what kCreateSchema makes.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('progress') ORDER BY cid",
                            -1, &stmt, nullptr);
    std::string columns;
    while (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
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
    if (rc != SQLITE_OK) return {classify(rc), error("cannot read the layout", rc)};
    if (columns != "key TEXT 1;type INTEGER 0;value ANY 0;") {
      return {Outcome::Damaged, "the progress table has unexpected columns (" + columns + ")"};
    }
    return {};
  }

  int prepareWrites() {
    int rc = sqlite3_prepare_v3(db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v3(db,
                              "INSERT INTO progress(key, type, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    }
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &end, nullptr);
    }
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v3(db, "ROLLBACK", -1, SQLITE_PREPARE_PERSISTENT, &rollback, nullptr);
    }
    return rc;
  }

  Attempt load(const std::string& path) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM progress", -1, &stmt, nullptr);
    std::size_t skipped = 0;
    while (rc == SQLITE_OK) {
      const int step = sqlite3_step(stmt);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) {
        rc = step;
        break;
      }
      const auto* k = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
      const std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
      const int type = sqlite3_column_int(stmt, 1);
      const int storage = sqlite3_column_type(stmt, 2);
      Slot slot;
      if (type == kTypeInt && storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
          ++skipped;
          continue;
        }
        slot.number = static_cast<std::int32_t>(v);
      } else if (type == kTypeText && storage == SQLITE_TEXT) {
        const auto* t = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
        slot.isString = true;
        slot.text.assign(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
      } else {
        ++skipped;
        continue;
      }
      values.insert_or_assign(key, std::move(slot));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return {classify(rc), error("cannot read the values", rc)};
    if (skipped > 0) {
      // Only a hand-edited file gets here (the table's checks forbid such rows). The keys
      // read as absent and the next write of each replaces the bad row.
      report(LogLevel::Warning, "progress store " + path + ": skipped " + std::to_string(skipped) +
                                    " entries whose values are not a 32-bit integer or text");
    }
    return {};
  }

  // Renames the file and its journal files to "<name>.corrupt-<time>"; nothing is deleted and
  // no earlier copy is overwritten. Returns the new name, or "" when the move failed.
  std::string moveAside(const std::filesystem::path& file, std::string* why) {
    const std::string base = withSuffix(file, ".corrupt-" + timestampNow());
    std::string dest = base;
    for (int n = 2; exists(dest) || exists(dest + "-wal") || exists(dest + "-shm") || exists(dest + "-journal");
         ++n) {
      dest = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(file, dest, ec);
    if (ec) {
      *why = ec.message();
      return {};
    }
    restrictMode(dest);
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
      const std::string from = withSuffix(file, journal);
      if (!exists(from)) continue;
      std::filesystem::rename(from, dest + journal, ec);
      if (!ec) restrictMode(dest + journal);
    }
    return dest;
  }

  void open(const std::filesystem::path& file) {
    const std::string path = file.string();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      report(LogLevel::Error, "progress store: cannot create the folder " + file.parent_path().string() +
                                  " (" + ec.message() + "); progress is kept in memory only this run");
      return;
    }
    Attempt first = tryOpen(file);
    if (first.outcome == Outcome::Ok) return;
    if (first.outcome == Outcome::Unavailable) {
      report(LogLevel::Error, "progress store " + path + " cannot be used (" + first.reason +
                                  "); progress is kept in memory only this run. Close any other copy of the "
                                  "game and check the folder's permissions");
      return;
    }
    std::string why;
    const std::string dest = moveAside(file, &why);
    if (dest.empty()) {
      report(LogLevel::Error, "progress store " + path + " is unreadable (" + first.reason +
                                  ") and could not be moved aside (" + why +
                                  "); progress is kept in memory only this run");
      return;
    }
    Attempt fresh = tryOpen(file);
    if (fresh.outcome != Outcome::Ok) {
      report(LogLevel::Error, "progress store " + path + " was unreadable (" + first.reason + "); moved it to " +
                                  dest + ", but a fresh store could not be made either (" + fresh.reason +
                                  "); progress is kept in memory only this run");
      return;
    }
    report(LogLevel::Error, "progress store " + path + " was unreadable (" + first.reason + "); moved it to " +
                                dest + " and started a fresh store");
  }

  void markDirty(Map::value_type& entry) {
    if (!db || entry.second.dirty) return;
    entry.second.dirty = true;
    dirty.push_back(&entry);
  }

  bool step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }

  bool writeDirty() {
    if (!step(begin)) return false;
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
      if (!step(upsert)) return false;
    }
    return step(end);
  }

  bool commit() {
    if (!db || dirty.empty()) return true;
    if (!writeDirty()) {
      if (!commitFailing) {
        report(LogLevel::Error, "progress store " + std::string(sqlite3_db_filename(db, "main")) +
                                    ": saving failed (" + sqlite3_errmsg(db) + "); " + std::to_string(dirty.size()) +
                                    " changed values are kept in memory and saved again at the next frame. Check "
                                    "the free disk space");
      }
      commitFailing = true;
      if (!sqlite3_get_autocommit(db)) step(rollback);
      sqlite3_clear_bindings(upsert);
      return false;
    }
    sqlite3_clear_bindings(upsert);
    for (Map::value_type* entry : dirty) entry->second.dirty = false;
    dirty.clear();
    if (commitFailing) {
      commitFailing = false;
      report(LogLevel::Info, "progress store: saving works again");
    }
    return true;
  }
};

Store::Store() : impl_(std::make_unique<Impl>()) {}

Store::Store(const std::filesystem::path& file, Log* log) : impl_(std::make_unique<Impl>()), file_(file) {
  impl_->log = log;
  impl_->dirty.reserve(64);
  impl_->open(file);
}

Store::~Store() {
  // A normal exit keeps what the last frame wrote.
  impl_->commit();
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

bool Store::commit() { return impl_->commit(); }

bool Store::persistent() const { return impl_->db != nullptr; }

std::vector<Store::Entry> Store::entries() const {
  std::vector<Entry> out;
  out.reserve(impl_->values.size());
  for (const auto& [key, slot] : impl_->values) {
    out.push_back(Entry{key, slot.isString, slot.number, slot.text});
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

}  // namespace dm
