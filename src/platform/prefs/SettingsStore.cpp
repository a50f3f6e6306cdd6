#include "platform/prefs/SettingsStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace cp {

namespace {

// The `type` column: how `value` is to be read back.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
// Marks the file as ours ('CPST'), so a database of some other program found under our name is
// moved aside rather than written into.
constexpr int kApplicationId = 0x43505354;
constexpr int kSchemaVersion = 1;
// The WAL grows by about a page a write; past this many pages the checkpoint thread copies it back
// into the database. Small enough that a checkpoint is short, large enough that they are rare.
constexpr int kCheckpointPages = 512;
// Another copy of the game holding the write lock finishes its one-row transaction in microseconds;
// waiting longer than this would be a visible hitch, so give up and keep the value in memory.
constexpr int kBusyTimeoutMs = 250;
// The checkpoint thread may wait: nobody is waiting for it.
constexpr int kCheckpointBusyMs = 2000;

// No CHECK on the type: a row that breaks one fails SQLite's integrity check, which would send the
// whole file aside for one bad row. Rows are checked one by one as they load instead.
constexpr const char* kCreateTable =
    "CREATE TABLE settings ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL, "
    "value NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

using Type = SettingsStore::Entry::Type;

const char* typeName(Type type) { return type == Type::Int ? "int" : "float"; }

// Keys are arbitrary text; keep a log line one readable line whatever they hold.
std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string quote(const std::string& text) { return quote(std::string_view(text)); }
std::string quote(const std::filesystem::path& path) {
  return quote(std::string_view(path.native()));
}

std::string formatFloat(float value) {
  std::array<char, 64> buf{};
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), result.ptr);
}

std::string formatValue(Type type, int i, float f) {
  return type == Type::Int ? std::to_string(i) : formatFloat(f);
}

// SQLite's message, plus the operating system's reason where there is one ("Permission denied",
// "No space left on device"): the part a player can act on.
std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int sys = db ? sqlite3_system_errno(db) : 0;
  if (sys != 0) {
    text += " (";
    text += std::strerror(sys);
    text += ")";
  }
  return text;
}

bool meansNotAStore(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  int prepared() const { return rc_; }
  int step() { return sqlite3_step(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a query whose single result is one integer.
int queryInt(sqlite3* db, const char* sql, int& out) {
  Statement stmt(db, sql);
  if (stmt.prepared() != SQLITE_OK) return stmt.prepared();
  const int rc = stmt.step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  out = sqlite3_column_int(stmt.get(), 0);
  return SQLITE_OK;
}

enum class Check { Ok, Fresh, NotAStore, Failed };

// Reads, and changes nothing: a file that turns out to belong to someone else is left exactly as
// it was found.
Check checkFile(sqlite3* db, std::string& why) {
  {
    // The first few problems are enough to say what is wrong.
    Statement stmt(db, "PRAGMA quick_check(3)");
    int rc = stmt.prepared();
    if (rc == SQLITE_OK) rc = stmt.step();
    if (rc == SQLITE_ROW) {
      std::string result;
      do {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        if (!result.empty()) result += "; ";
        result += text ? text : "";
      } while ((rc = stmt.step()) == SQLITE_ROW);
      if (result != "ok") {
        // One log line, whatever SQLite's report looks like.
        std::replace(result.begin(), result.end(), '\n', ' ');
        why = "integrity check failed: " + result;
        return Check::NotAStore;
      }
    } else {
      why = describe(db, rc);
      return meansNotAStore(rc) ? Check::NotAStore : Check::Failed;
    }
  }
  int objects = 0;
  int applicationId = 0;
  int rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
  if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA application_id", applicationId);
  if (rc != SQLITE_OK) {
    why = describe(db, rc);
    return meansNotAStore(rc) ? Check::NotAStore : Check::Failed;
  }
  if (objects == 0 && applicationId == 0) return Check::Fresh;
  if (applicationId != kApplicationId) {
    why = "it is an SQLite database of another program (application id " +
          std::to_string(applicationId) + ")";
    return Check::NotAStore;
  }
  Statement columns(db, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid");
  if (columns.prepared() != SQLITE_OK) {
    why = describe(db, columns.prepared());
    return Check::Failed;
  }
  std::vector<std::pair<std::string, int>> found;
  while ((rc = columns.step()) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
    found.emplace_back(name ? name : "", sqlite3_column_int(columns.get(), 1));
  }
  if (rc != SQLITE_DONE) {
    why = describe(db, rc);
    return meansNotAStore(rc) ? Check::NotAStore : Check::Failed;
  }
  const std::vector<std::pair<std::string, int>> expected = {{"key", 1}, {"type", 0}, {"value", 0}};
  if (found != expected) {
    why = found.empty() ? "it has no settings table" : "its settings table has the wrong columns";
    return Check::NotAStore;
  }
  return Check::Ok;
}

std::string fileUri(const std::filesystem::path& path, const char* query) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(path).string()) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[u >> 4];
      uri += kHex[u & 0xf];
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

// What SQLite would do to some bad files before saying they are bad: a WAL beside a file without a
// database header is emptied, one beside an empty file is deleted. Look at them first, so that
// whatever was there is moved aside as it was.
std::string firstLook(const std::filesystem::path& file) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(file, ec);
  const auto size = exists ? std::filesystem::file_size(file, ec) : 0;
  if (ec) return "";  // let SQLite give the reason
  if (size > 0) {
    static constexpr char kHeader[] = "SQLite format 3";  // and its terminating zero
    char start[sizeof kHeader] = {};
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return "";
    const std::size_t got = std::fread(start, 1, sizeof start, in);
    std::fclose(in);
    if (got != sizeof start || std::memcmp(start, kHeader, sizeof kHeader) != 0) {
      return "it does not begin with the SQLite header";
    }
    return "";
  }
  std::filesystem::path wal = file;
  wal += "-wal";
  if (std::filesystem::file_size(wal, ec) > 0 && !ec) {
    return exists ? "the database file is empty but its WAL is not"
                  : "there is a WAL but no database file";
  }
  return "";
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path out = path;
  out += std::string(suffix);
  return out;
}

}  // namespace

// Copies the WAL back into the database on a thread of its own, through a connection of its own,
// whenever the writer reports that the WAL has grown past kCheckpointPages. A passive checkpoint
// takes no lock the writer waits for, so a write never stalls behind the checkpoint's fsync.
class SettingsStore::Checkpointer {
 public:
  Checkpointer(std::filesystem::path file, Log& log)
      : file_(std::move(file)), log_(log), thread_([this] { run(); }) {}

  ~Checkpointer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // sqlite3_wal_hook callback: runs on the writer's thread after each commit.
  static int afterCommit(void* self, sqlite3*, const char*, int walPages) {
    if (walPages >= kCheckpointPages) static_cast<Checkpointer*>(self)->request();
    return SQLITE_OK;
  }

 private:
  void request() {
    // Only the first commit past the mark pays for the lock and the wake-up.
    if (pending_.exchange(true, std::memory_order_acq_rel)) return;
    {
      std::lock_guard lock(mutex_);
      requested_ = true;
    }
    wake_.notify_one();
  }

  void run() {
    sqlite3* db = nullptr;
    bool reported = false;
    const int opened =
        sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A connection learns that the file is in WAL mode only when it first reads it; until then a
    // checkpoint through it does nothing at all.
    if (opened == SQLITE_OK) sqlite3_busy_timeout(db, kCheckpointBusyMs);
    const int ready = opened == SQLITE_OK ? exec(db, "PRAGMA schema_version") : opened;
    if (ready != SQLITE_OK) {
      report("cannot open " + quote(file_) + " for checkpoints: " + describe(db, ready) +
             "; the WAL will only be folded back into the database at close");
      reported = true;
      sqlite3_close_v2(db);
      db = nullptr;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return requested_ || stop_; });
      if (stop_) break;
      requested_ = false;
      lock.unlock();
      if (db) checkpointUntilCaughtUp(db, reported);
      pending_.store(false, std::memory_order_release);
      lock.lock();
    }
    lock.unlock();
    sqlite3_close_v2(db);
  }

  // Commits that land while a pass runs are left for the next one. Keep going until a pass finds
  // the WAL as the previous one left it, so that a burst of writes ends fully folded back and the
  // next write starts the WAL again from its beginning.
  void checkpointUntilCaughtUp(sqlite3* db, bool& reported) {
    int previous = -1;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      int walFrames = 0;
      const int rc =
          sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, nullptr);
      if (rc != SQLITE_OK) {
        if (rc != SQLITE_BUSY && !reported) {
          report("checkpoint of " + quote(file_) + " failed: " + describe(db, rc));
          reported = true;
        }
        return;
      }
      // Nothing committed during the last pass. (A reader of another process can keep a pass
      // from finishing; the next commit brings us back, rather than spinning here.)
      if (walFrames == previous) return;
      previous = walFrames;
    }
  }

  void report(const std::string& text) {
    try {
      log_.write("SettingsStore: " + text);
    } catch (...) {
    }
  }

  std::filesystem::path file_;
  Log& log_;
  std::atomic<bool> pending_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: starts once everything above is built
};

std::filesystem::path SettingsStore::defaultDirectory() {
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "coverpoint";
  }
  const char* home = std::getenv("HOME");
  if (!home || home[0] == '\0') {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home && home[0] != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "coverpoint";
  }
  return std::filesystem::path(".coverpoint");
}

SettingsStore::SettingsStore(std::filesystem::path directory, Log& log)
    : log_(log), file_(directory / kFileName) {
  try {
    open(directory);
  } catch (const std::exception& e) {
    closeFile();
    goMemoryOnly(std::string("unexpected error while opening: ") + e.what());
  } catch (...) {
    closeFile();
    goMemoryOnly("unexpected error while opening");
  }
}

SettingsStore::~SettingsStore() {
  if (db_) sqlite3_wal_hook(db_, nullptr, nullptr);
  checkpointer_.reset();
  if (db_) {
    // Fold the WAL back so the file stands alone (and any sqlite3 client sees it all).
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      try {
        log_.write("SettingsStore: final checkpoint of " + quote(file_) +
                   " failed: " + describe(db_, rc) + " (the values are safe in its WAL)");
      } catch (...) {
      }
    }
  }
  closeFile();
}

void SettingsStore::open(const std::filesystem::path& directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    goMemoryOnly("cannot create the folder " + quote(directory) + ": " + ec.message());
    return;
  }
  std::string why = firstLook(file_);
  OpenResult result = why.empty() ? openFile(why) : OpenResult::NotAStore;
  if (result == OpenResult::NotAStore) {
    closeFile();
    if (!moveAside(why)) return;  // moveAside has gone to memory only
    result = openFile(why);
    if (result == OpenResult::NotAStore) result = OpenResult::Unwritable;
  }
  if (result == OpenResult::Unwritable) {
    closeFile();
    goMemoryOnly("cannot write " + quote(file_) + ": " + why);
    loadReadOnly();
    return;
  }
  try {
    checkpointer_ = std::make_unique<Checkpointer>(file_, log_);
    sqlite3_wal_hook(db_, &Checkpointer::afterCommit, checkpointer_.get());
  } catch (const std::exception& e) {
    // Saving matters more than smooth frames: fall back to SQLite's own checkpoints.
    exec(db_, "PRAGMA wal_autocheckpoint = 1000");
    log_.write(std::string("SettingsStore: cannot start the checkpoint thread (") + e.what() +
               "); checkpoints run inside writes instead");
  }
}

SettingsStore::OpenResult SettingsStore::openFile(std::string& why) {
  values_.clear();
  int rc =
      sqlite3_open_v2(file_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    why = describe(db_, rc);
    return meansNotAStore(rc) ? OpenResult::NotAStore : OpenResult::Unwritable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    why = "the file is read-only";
    return OpenResult::Unwritable;
  }
  const Check check = checkFile(db_, why);
  if (check == Check::NotAStore) return OpenResult::NotAStore;
  if (check == Check::Failed) return OpenResult::Unwritable;

  // The checkpoint thread does the automatic checkpoint's work, off the caller's thread.
  {
    Statement mode(db_, "PRAGMA journal_mode = WAL");
    rc = mode.prepared();
    if (rc == SQLITE_OK) rc = mode.step();
    if (rc != SQLITE_ROW) {
      why = "cannot switch to WAL: " + describe(db_, rc);
      return OpenResult::Unwritable;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (!text || std::strcmp(text, "wal") != 0) {
      why = std::string("cannot switch to WAL (journal mode stays ") + (text ? text : "?") + ")";
      return OpenResult::Unwritable;
    }
  }
  // NORMAL: a commit is in the WAL before the call returns, which survives the process being
  // killed; only a power cut can take back the last few, and FULL would cost ten times as much.
  rc = exec(db_, "PRAGMA synchronous = NORMAL");
  if (rc == SQLITE_OK) rc = exec(db_, "PRAGMA wal_autocheckpoint = 0");
  if (rc == SQLITE_OK && check == Check::Fresh) {
    const std::string init =
        "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(kApplicationId) +
        "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; " + kCreateTable +
        "; COMMIT";
    rc = exec(db_, init.c_str());
    if (rc != SQLITE_OK) exec(db_, "ROLLBACK");
  }
  if (rc != SQLITE_OK) {
    why = describe(db_, rc);
    return meansNotAStore(rc) ? OpenResult::NotAStore : OpenResult::Unwritable;
  }

  rc = readRows(db_, values_);
  if (rc != SQLITE_OK) {
    why = describe(db_, rc);
    return meansNotAStore(rc) ? OpenResult::NotAStore : OpenResult::Unwritable;
  }

  rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) {
    why = describe(db_, rc);
    return OpenResult::Unwritable;
  }
  return OpenResult::Ok;
}

bool SettingsStore::moveAside(const std::string& why) {
  const std::string stamp =
      ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::filesystem::path aside = withSuffix(file_, stamp);
  std::error_code ec;
  // Two bad files within one second must not land on one name: the first would be lost.
  for (int n = 1; std::filesystem::exists(aside, ec) ||
                  std::filesystem::exists(withSuffix(aside, "-wal"), ec) ||
                  std::filesystem::exists(withSuffix(aside, "-shm"), ec);
       ++n) {
    aside = withSuffix(file_, stamp + "." + std::to_string(n));
  }
  // The database first, then its WAL and shared-memory files beside it under the same name, so
  // the set still opens as one with any sqlite3 client.
  bool movedAny = false;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::filesystem::path from = withSuffix(file_, suffix);
    if (!std::filesystem::exists(from, ec)) continue;
    const std::filesystem::path to = withSuffix(aside, suffix);
    std::filesystem::rename(from, to, ec);
    if (ec) {
      // Left behind, a WAL would be replayed into the fresh file: stay off the disk instead.
      goMemoryOnly(quote(file_) + " is not a readable settings store (" + why +
                   ") and cannot be moved aside: renaming " + quote(from) + " to " + quote(to) +
                   " failed: " + ec.message() + (movedAny ? "" : "; it is left untouched"));
      return false;
    }
    movedAny = true;
  }
  log_.write("SettingsStore: " + quote(file_) + " is not a readable settings store (" + why +
             "); moved it aside to " + quote(aside) + " and started a fresh store");
  return true;
}

// The file cannot be written, but what it holds is still the player's progress: read it without
// touching it (immutable, when there is no room even for the WAL's shared-memory file).
void SettingsStore::loadReadOnly() {
  values_.clear();
  if (std::error_code ec; !std::filesystem::is_regular_file(file_, ec)) return;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    sqlite3* db = nullptr;
    const std::string uri = fileUri(file_, query);
    const int rc = sqlite3_open_v2(
        uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string why;
    Values loaded;
    if (rc == SQLITE_OK && checkFile(db, why) == Check::Ok && readRows(db, loaded) == SQLITE_OK) {
      values_ = std::move(loaded);
      sqlite3_close_v2(db);
      log_.write("SettingsStore: read " + std::to_string(values_.size()) + " keys from " +
                 quote(file_) + " without writing to it");
      return;
    }
    sqlite3_close_v2(db);
  }
  log_.write("SettingsStore: cannot read " + quote(file_) + " either; starting with no keys");
}

int SettingsStore::readRows(sqlite3* db, Values& out) const {
  Statement rows(db, "SELECT key, type, value, typeof(value) FROM settings");
  if (rows.prepared() != SQLITE_OK) return rows.prepared();
  std::vector<std::string> problems;
  int rc;
  while ((rc = rows.step()) == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const int type = sqlite3_column_int(row, 1);
    const auto* storage = reinterpret_cast<const char*>(sqlite3_column_text(row, 3));
    const std::string_view kind = storage ? storage : "";
    Value value;
    std::string problem;
    if (type == kTypeInt && kind == "integer") {
      const sqlite3_int64 v = sqlite3_column_int64(row, 2);
      if (v < INT_MIN || v > INT_MAX) {
        problem = "int value " + std::to_string(v) + " is outside the 32-bit range";
      } else {
        value.type = Type::Int;
        value.i = static_cast<int>(v);
      }
    } else if (type == kTypeFloat && (kind == "real" || kind == "integer")) {
      const double v = sqlite3_column_double(row, 2);
      if (std::isnan(v)) {
        problem = "float value is not a number";
      } else {
        value.type = Type::Float;
        value.f = static_cast<float>(v);
      }
    } else if (type != kTypeInt && type != kTypeFloat) {
      problem = "unknown type " + std::to_string(type);
    } else {
      problem = std::string(type == kTypeInt ? "int" : "float") + " row holds a " +
                std::string(kind) + " value";
    }
    if (problem.empty()) {
      out.insert_or_assign(std::move(key), value);
    } else {
      // Left in the file as found: the next write of the key replaces it.
      problems.push_back("SettingsStore: ignoring stored key " + quote(key) + " in " +
                         quote(file_) + ": " + problem + "; reads give the caller's default");
    }
  }
  if (rc != SQLITE_DONE) return rc;
  for (const std::string& line : problems) log_.write(line);
  return SQLITE_OK;
}

void SettingsStore::closeFile() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) {
    const int rc = sqlite3_close_v2(db_);
    if (rc != SQLITE_OK) {
      try {
        log_.write("SettingsStore: closing " + quote(file_) + " failed: " + describe(db_, rc));
      } catch (...) {
      }
    }
  }
  db_ = nullptr;
}

void SettingsStore::goMemoryOnly(const std::string& why) {
  memoryOnlyReason_ = why;
  try {
    log_.write("SettingsStore: " + why +
               "; running from memory only, changes made in this run will not be kept");
  } catch (...) {
  }
}

const SettingsStore::Value* SettingsStore::find(std::string_view key, Entry::Type wanted,
                                                const char* wantedName) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  const Value& value = it->second;
  if (value.type == wanted) return &value;
  if (!value.mismatchLogged) {
    value.mismatchLogged = true;
    try {
      log_.write("SettingsStore: key " + quote(key) + " is stored as " + typeName(value.type) +
                 " but was read as " + wantedName + "; returning the caller's default");
    } catch (...) {
    }
  }
  return nullptr;
}

int SettingsStore::getInt(std::string_view key, int def) const {
  const Value* value = find(key, Type::Int, "int");
  return value ? value->i : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
  const Value* value = find(key, Type::Float, "float");
  return value ? value->f : def;
}

int SettingsStore::get(const IntKey& key) const {
  const Value* value = find(key.name, Type::Int, "int");
  if (!value) return key.def;
  if (key.allows(value->i)) return value->i;
  if (!value->rangeLogged) {
    logOutOfRange(*value, key.name, std::to_string(value->i),
                  std::to_string(key.min) + ".." + std::to_string(key.max),
                  std::to_string(key.def));
  }
  return key.def;
}

float SettingsStore::get(const FloatKey& key) const {
  const Value* value = find(key.name, Type::Float, "float");
  if (!value) return key.def;
  if (key.allows(value->f)) return value->f;
  if (!value->rangeLogged) {
    logOutOfRange(*value, key.name, formatFloat(value->f),
                  formatFloat(key.min) + ".." + formatFloat(key.max), formatFloat(key.def));
  }
  return key.def;
}

// Out of line: the strings are only built on the rare path, never on a frame's ordinary read.
void SettingsStore::logOutOfRange(const Value& value, std::string_view key,
                                  const std::string& shown, const std::string& range,
                                  const std::string& def) const {
  value.rangeLogged = true;
  try {
    log_.write("SettingsStore: stored " + quote(key) + " = " + shown + " is outside " + range +
               "; reading " + def + " instead");
  } catch (...) {
  }
}

bool SettingsStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
  std::vector<Entry> out;
  try {
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
      out.push_back(Entry{key, value.type, value.i, value.f});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  } catch (...) {
    out.clear();
    try {
      log_.write("SettingsStore: out of memory while listing the keys");
    } catch (...) {
    }
  }
  return out;
}

void SettingsStore::setInt(std::string_view key, int value) { store(key, Type::Int, value, 0.f); }

void SettingsStore::setFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    // SQLite would store it as NULL, and no setting of the game means anything as NaN.
    try {
      log_.write("SettingsStore: refusing to store NaN under key " + quote(key) +
                 "; the key keeps its previous value");
    } catch (...) {
    }
    return;
  }
  store(key, Type::Float, 0, value);
}

void SettingsStore::store(std::string_view key, Entry::Type type, int i, float f) {
  try {
    auto it = values_.find(key);
    if (it == values_.end()) {
      it = values_.emplace(std::string(key), Value{}).first;
    } else if (it->second.type != type) {
      log_.write("SettingsStore: key " + quote(key) + " changes from " + typeName(it->second.type) +
                 " to " + typeName(type));
    }
    Value& value = it->second;
    value.type = type;
    value.i = type == Type::Int ? i : 0;
    value.f = type == Type::Float ? f : 0.f;
    value.mismatchLogged = false;
    value.rangeLogged = false;
    persist(key, type, i, f);
  } catch (const std::exception& e) {
    try {
      log_.write("SettingsStore: could not set key " + quote(key) + ": " + e.what());
    } catch (...) {
    }
  } catch (...) {
  }
}

void SettingsStore::persist(std::string_view key, Entry::Type type, int i, float f) {
  const auto shown = [&] { return quote(key) + " = " + formatValue(type, i, f); };
  if (!upsert_) {
    log_.write("SettingsStore: could not save " + shown() + ": " + memoryOnlyReason_ +
               "; the value is kept in memory for this run only");
    return;
  }
  if (key.size() > static_cast<std::size_t>(INT_MAX)) {
    log_.write("SettingsStore: could not save a key of " + std::to_string(key.size()) +
               " bytes: too long; the value is kept in memory for this run only");
    return;
  }
  // A null pointer would bind NULL rather than the empty key.
  sqlite3_bind_text(upsert_, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                    SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, type == Type::Int ? kTypeInt : kTypeFloat);
  if (type == Type::Int) {
    sqlite3_bind_int(upsert_, 3, i);
  } else {
    sqlite3_bind_double(upsert_, 3, static_cast<double>(f));
  }
  const int rc = sqlite3_step(upsert_);
  if (rc != SQLITE_DONE) {
    const std::string why = describe(db_, rc);
    sqlite3_reset(upsert_);
    log_.write("SettingsStore: could not save " + shown() + " to " + quote(file_) + ": " + why +
               "; the value is kept in memory for this run only");
  } else {
    sqlite3_reset(upsert_);
  }
}

}  // namespace cp
