#include "platform/prefs/SettingsStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/engine/Utf8.h"
#include "platform/prefs/RowChecksum.h"

namespace cp {

// Why a write failed, taken at once: the OS's error number is gone after the next call.
struct WriteFailure {
  std::string detail;  // for the log
  std::string brief;   // for the player
};

namespace {

// The `type` column: how `value` is to be read back.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
// Marks the file as ours ('CPST'), so a database of some other program found under our name is
// moved aside rather than written into.
constexpr int kApplicationId = 0x43505354;
// 1: key, type, value. 2: each row also carries its checksum; damaged rows are kept aside.
constexpr int kSchemaVersion = 2;
// The WAL grows by about a page a write; past this many pages the checkpoint thread copies it back
// into the database. Small enough that a checkpoint is short, large enough that they are rare.
constexpr int kCheckpointPages = 512;
// A WAL below kCheckpointPages is folded back this long after its first commit, so the tail of a
// burst of writes does not wait in the WAL until the store closes.
constexpr std::chrono::milliseconds kTailFoldDelay{1000};
// Another copy of the game holding the write lock finishes its one-row transaction in microseconds;
// waiting longer than this would be a visible hitch, so give up and keep the value in memory.
constexpr int kBusyTimeoutMs = 250;
// Opening happens once, before the first frame: several copies of the game starting together on
// one new folder take turns at creating it, and may wait for each other this long.
constexpr int kOpenBusyTimeoutMs = 5000;
// The worker thread may wait: nobody is waiting for it. But it holds the save lock through a
// retry, so a retry gives up at once when the file is locked, and tries again later.
constexpr int kCheckpointBusyMs = 2000;
// Opening again a file that could not be opened at first: the worker may wait a little, but not
// so long that the store's close waits on it.
constexpr int kOpenRetryBusyMs = 500;

// No CHECK on the type: a row that breaks one fails SQLite's integrity check, which would send the
// whole file aside for one bad row. Rows are checked one by one as they load instead.
constexpr const char* kCreateTables =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL, "
    "value NOT NULL, "
    "checksum INTEGER"
    ") WITHOUT ROWID; "
    "CREATE TABLE IF NOT EXISTS damaged_settings ("
    "key, type, value, checksum, reason TEXT NOT NULL, found INTEGER NOT NULL)";
// From version 1: the column, every row's checksum, the table for damaged rows.
constexpr const char* kUpgradeFrom1 =
    "ALTER TABLE settings ADD COLUMN checksum INTEGER; "
    "UPDATE settings SET checksum = settings_checksum(key, type, value); "
    "CREATE TABLE IF NOT EXISTS damaged_settings ("
    "key, type, value, checksum, reason TEXT NOT NULL, found INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, type, value, checksum) "
    "VALUES (?1, ?2, ?3, settings_checksum(?1, ?2, ?3)) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value, "
    "checksum = excluded.checksum";

using Type = SettingsStore::Entry::Type;

const char* typeName(Type type) { return type == Type::Int ? "int" : "float"; }

// Keys are arbitrary bytes; keep a log line one readable line of UTF-8 whatever they hold.
std::string quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    const std::size_t n = utf8Length(text.substr(i));
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (n == 0 || u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    ++i;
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

// The same, in the few words the menus show a player.
std::string shortReason(sqlite3* db, int rc) {
  const int sys = db ? sqlite3_system_errno(db) : 0;
  switch (rc & 0xff) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program is holding the save file";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return "the save file cannot be written";
    default:
      break;
  }
  if (sys == ENOSPC || sys == EDQUOT || sys == EFBIG) return "the disk is full";
  if (sys == EACCES || sys == EROFS || sys == EPERM) return "the save file cannot be written";
  // SQLite does not always keep the OS's reason for a failed write; these are what it leaves.
  if (rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_TRUNCATE || rc == SQLITE_IOERR_FSYNC ||
      rc == SQLITE_IOERR_SHMSIZE) {
    return "the disk is full or failing";
  }
  return sqlite3_errstr(rc);
}

bool meansNotAStore(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool meansBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

enum class Check { Ok, Fresh, NotAStore, Failed, Busy };

struct FileShape {
  int version = 0;        // the format the file is of, as its tables show
  int storedVersion = 0;  // the format its header says (user_version), which a flip may change
  bool checksums = false;
  bool outOfOrder = false;  // rows readable one by one, but the table's order is broken
};

Check failedWith(sqlite3* db, int rc, std::string& why) {
  why = describe(db, rc);
  if (meansBusy(rc)) return Check::Busy;
  return meansNotAStore(rc) ? Check::NotAStore : Check::Failed;
}

// The file's tables, as they tell which format it is: 1 (key, type, value), 2 (also the
// checksum, and the table of damaged rows), `kNewer` (the first columns of a later format, more
// after them), 0 with `why` when they are none of these. `foreign` names an object the game
// never makes (a trigger, a view, another table or index), "" when there is none.
constexpr int kNewer = 1000;

int readLayout(sqlite3* db, std::string& foreign, std::string& why, int& rc) {
  foreign.clear();
  {
    Statement objects(db, "SELECT type, name, tbl_name FROM sqlite_schema ORDER BY rowid");
    rc = objects.prepared();
    if (rc != SQLITE_OK) return 0;
    while ((rc = objects.step()) == SQLITE_ROW) {
      const auto text = [&](int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), column));
        return std::string(t ? t : "");
      };
      const std::string type = text(0);
      const std::string name = text(1);
      const std::string table = text(2);
      const bool ours = table == "settings" || table == "damaged_settings";
      // SQLite's own: the index of a key, and the statistics an ANALYZE run by hand leaves.
      const bool known = (type == "table" && name == table && ours) ||
                         (type == "index" && ours && name.starts_with("sqlite_autoindex_")) ||
                         (type == "table" && name.starts_with("sqlite_stat"));
      if (!known && foreign.empty()) foreign = type + " " + quote(name);
    }
    if (rc != SQLITE_DONE) return 0;
    rc = SQLITE_OK;
  }
  Statement columns(db, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid");
  rc = columns.prepared();
  if (rc != SQLITE_OK) return 0;
  std::vector<std::pair<std::string, int>> found;
  while ((rc = columns.step()) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
    found.emplace_back(name ? name : "", sqlite3_column_int(columns.get(), 1));
  }
  if (rc != SQLITE_DONE) return 0;
  rc = SQLITE_OK;
  const std::vector<std::pair<std::string, int>> first = {{"key", 1}, {"type", 0}, {"value", 0}};
  std::vector<std::pair<std::string, int>> second = first;
  second.emplace_back("checksum", 0);
  if (found == first) return 1;
  if (found == second) return 2;
  // A newer build may have added columns of its own; it keeps these three.
  if (found.size() > second.size() && std::equal(first.begin(), first.end(), found.begin())) {
    return kNewer;
  }
  why = found.empty() ? "it has no settings table" : "its settings table has the wrong columns";
  return 0;
}

// Reads, and changes nothing: a file that turns out to belong to someone else is left exactly as
// it was found.
Check checkFile(sqlite3* db, std::string& why, FileShape& shape) {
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
      if (meansBusy(rc)) return failedWith(db, rc, why);
      if (result != "ok") {
        // One log line, whatever SQLite's report looks like.
        std::replace(result.begin(), result.end(), '\n', ' ');
        why = "integrity check failed: " + result;
        return Check::NotAStore;
      }
    } else {
      return failedWith(db, rc, why);
    }
  }
  int objects = 0;
  int applicationId = 0;
  int rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
  if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA application_id", applicationId);
  if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", shape.storedVersion);
  if (rc != SQLITE_OK) return failedWith(db, rc, why);
  if (objects == 0 && applicationId == 0) return Check::Fresh;
  if (applicationId != kApplicationId) {
    why = "it is an SQLite database of another program (application id " +
          std::to_string(applicationId) + ")";
    return Check::NotAStore;
  }
  std::string foreign;
  const int layout = readLayout(db, foreign, why, rc);
  if (rc != SQLITE_OK) return failedWith(db, rc, why);
  if (layout == 0) return Check::NotAStore;
  const bool newer = shape.storedVersion > kSchemaVersion && (layout == kNewer || !foreign.empty());
  if (!newer && !foreign.empty()) {
    // A trigger or view could change or undo what the store writes: not a save to write into.
    why = "it holds a " + foreign + " that no build of the game makes";
    return Check::NotAStore;
  }
  if (!newer && layout == kNewer) {
    why = "its settings table has the wrong columns";
    return Check::NotAStore;
  }
  // The header's number is one field a flipped byte can change; the tables say what the file is.
  shape.version = newer ? shape.storedVersion : layout;
  shape.checksums = layout == 2 || (newer && layout == kNewer);
  if (newer && layout == kNewer) {
    Statement has(db, "SELECT 1 FROM pragma_table_info('settings') WHERE name = 'checksum'");
    shape.checksums = has.prepared() == SQLITE_OK && has.step() == SQLITE_ROW;
  }
  // Rows out of their key's order pass the quick check, and a search for one of them finds
  // nothing: the full check says so, and the table is then rebuilt from its rows.
  Statement full(db, "PRAGMA integrity_check(1)");
  rc = full.prepared();
  if (rc == SQLITE_OK) rc = full.step();
  if (rc != SQLITE_ROW) return failedWith(db, rc, why);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(full.get(), 0));
  shape.outOfOrder = !verdict || std::strcmp(verdict, "ok") != 0;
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

// Every connection of the store: errors with the OS's reason, the checksum function, and the
// same durability (synchronous is a setting of the connection, not of the file).
int configure(sqlite3* db, int busyMs) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyMs);
  return RowChecksum::registerOn(db);
}

WriteFailure failureOf(sqlite3* db, int rc) { return {describe(db, rc), shortReason(db, rc)}; }

int bindAndStep(sqlite3* db, sqlite3_stmt* upsert, std::string_view key, Type type, int i, float f,
                WriteFailure& failure) {
  // A null pointer would bind NULL rather than the empty key.
  sqlite3_bind_text(upsert, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                    SQLITE_STATIC);
  sqlite3_bind_int(upsert, 2, type == Type::Int ? kTypeInt : kTypeFloat);
  if (type == Type::Int) {
    sqlite3_bind_int(upsert, 3, i);
  } else {
    sqlite3_bind_double(upsert, 3, static_cast<double>(f));
  }
  const int rc = sqlite3_step(upsert);
  if (rc != SQLITE_DONE) failure = failureOf(db, rc);
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string everyText(std::chrono::milliseconds every) {
  return every.count() % 1000 == 0 ? std::to_string(every.count() / 1000) + " s"
                                   : std::to_string(every.count()) + " ms";
}

// A short random pause between tries at a lock, so two programs starting together fall out of
// step instead of colliding again and again.
void pauseBeforeRetry(std::minstd_rand& random) {
  std::uniform_int_distribution<int> ms(2, 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms(random)));
}

}  // namespace

// A row whose checksum does not match: where it is and why it is put aside.
struct SettingsStore::Damaged {
  sqlite3_value* key = nullptr;  // exactly as stored, to find the row again
  std::string reason;
};

template <class Line>
void SettingsStore::say(Line&& line) const noexcept {
  try {
    if constexpr (std::is_invocable_v<Line>) {
      log_.write("SettingsStore: " + line());
    } else {
      log_.write("SettingsStore: " + std::string(line));
    }
  } catch (...) {
    // Out of memory while saying so: the value itself is handled; the line is what is lost.
  }
}

// Runs on a thread of the store's own, through a connection of its own:
// - copies the WAL back into the database whenever the writer reports that it has grown past
//   kCheckpointPages (a passive checkpoint takes no lock the writer waits for, so a write never
//   stalls behind the checkpoint's fsync);
// - while saving fails, tries the unsaved values again every kRetrySeconds, so a frame never
//   waits for a retry.
class SettingsStore::Worker {
 public:
  explicit Worker(SettingsStore& store) : store_(store), thread_([this] { run(); }) {}

  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // sqlite3_wal_hook callback: runs on the writer's thread after each commit.
  static int afterCommit(void* self, sqlite3*, const char*, int walPages) {
    auto& worker = *static_cast<Worker*>(self);
    if (walPages >= kCheckpointPages) {
      worker.request();
    } else if (!worker.tail_.exchange(true, std::memory_order_acq_rel)) {
      // Below the mark: folded back a little later. Only the first such commit since the last
      // pass pays for the lock and the wake-up.
      worker.wakeForTail();
    }
    return SQLITE_OK;
  }

  // A write has just failed: start counting down to the next retry.
  void retrySoon() {
    {
      std::lock_guard lock(mutex_);
      failed_ = true;
    }
    wake_.notify_one();
  }

 private:
  void wakeForTail() {
    { std::lock_guard lock(mutex_); }
    wake_.notify_one();
  }

  void request() {
    // Only the first commit past the mark pays for the lock and the wake-up.
    if (pending_.exchange(true, std::memory_order_acq_rel)) return;
    {
      std::lock_guard lock(mutex_);
      requested_ = true;
    }
    wake_.notify_one();
  }

  // Until the file opens (it could not be opened for writing at first), tries it again every
  // retryEvery_. False when the store closes first.
  bool waitForOpen() {
    std::unique_lock lock(mutex_);
    while (!store_.persistent()) {
      if (wake_.wait_for(lock, store_.retryEvery_, [this] { return stop_; })) return false;
      lock.unlock();
      store_.reopen(this, kOpenRetryBusyMs);
      lock.lock();
    }
    return !stop_;
  }

  void run() {
    if (!waitForOpen()) return;
    const std::filesystem::path& file = store_.file_;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    bool reported = false;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = configure(db, kCheckpointBusyMs);
    // A connection learns that the file is in WAL mode only when it first reads it; until then a
    // checkpoint through it does nothing at all.
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA schema_version");
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA wal_autocheckpoint = 0");
    if (rc == SQLITE_OK) {
      rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    }
    if (rc != SQLITE_OK) {
      store_.say([&] {
        return "cannot open " + quote(file) + " for checkpoints and retries: " + describe(db, rc) +
               "; the WAL is folded back only at close, and failed saves are retried only on the "
               "next write";
      });
      reported = true;
      sqlite3_finalize(upsert);
      upsert = nullptr;
      sqlite3_close_v2(db);
      db = nullptr;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
      bool retryDue = false;
      bool tailDue = false;
      if (db && store_.saveFailing()) {
        retryDue =
            !wake_.wait_for(lock, store_.retryEvery_, [this] { return requested_ || stop_; });
      } else if (db && tail_.load(std::memory_order_relaxed)) {
        tailDue = !wake_.wait_for(lock, kTailFoldDelay,
                                  [this] { return requested_ || stop_ || failed_; });
      } else {
        wake_.wait(lock, [this, db] {
          return requested_ || stop_ || failed_ || (db && tail_.load(std::memory_order_acquire));
        });
      }
      if (stop_) break;
      failed_ = false;
      const bool checkpoint = requested_ || (tailDue && tail_.load(std::memory_order_relaxed));
      requested_ = false;
      // Both cleared before the pass, not after: a commit that lands after the pass's last look
      // at the WAL must be able to ask again, or a burst's tail stays in the WAL until close.
      if (checkpoint) {
        pending_.store(false, std::memory_order_release);
        tail_.store(false, std::memory_order_relaxed);
      }
      lock.unlock();
      if (db && checkpoint) checkpointUntilCaughtUp(db, reported);
      if (db && retryDue) {
        sqlite3_busy_timeout(db, 0);
        store_.retryFrom(db, upsert);
        sqlite3_busy_timeout(db, kCheckpointBusyMs);
      }
      lock.lock();
    }
    lock.unlock();
    sqlite3_finalize(upsert);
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
        if (!meansBusy(rc) && !reported) {
          store_.say([&] {
            return "checkpoint of " + quote(store_.file_) + " failed: " + describe(db, rc);
          });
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

  SettingsStore& store_;
  std::atomic<bool> pending_{false};
  std::atomic<bool> tail_{false};  // commits below kCheckpointPages not yet folded back
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stop_ = false;
  bool failed_ = false;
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

std::string SettingsStore::keyProblem(std::string_view key) {
  if (key.empty()) return "the key is empty";
  if (key.size() > kMaxKeyBytes) {
    return "the key is " + std::to_string(key.size()) + " bytes long; at most " +
           std::to_string(kMaxKeyBytes) + " are allowed";
  }
  for (std::size_t i = 0; i < key.size();) {
    const std::size_t n = utf8Length(key.substr(i));
    if (n == 0) return "the key is not valid UTF-8 (byte " + std::to_string(i + 1) + ")";
    i += n;
  }
  return "";
}

SettingsStore::SettingsStore(std::filesystem::path directory, Log& log,
                             std::chrono::milliseconds retryEvery, IfMissing missing)
    : log_(log), file_(directory / kFileName), retryEvery_(retryEvery) {
  try {
    open(directory, missing);
  } catch (const std::exception& e) {
    closeFile();
    goMemoryOnly(std::string("unexpected error while opening: ") + e.what(),
                 "the save file cannot be opened");
  } catch (...) {
    closeFile();
    goMemoryOnly("unexpected error while opening", "the save file cannot be opened");
  }
}

SettingsStore::~SettingsStore() { close(); }

bool SettingsStore::close() {
  if (closed_) return closedSaved_;
  closed_ = true;
  // The worker may be opening the file this moment: once it has stopped, db_ is ours alone.
  worker_.reset();
  if (db_) sqlite3_wal_hook(db_, nullptr, nullptr);
  bool retryOpen = false;
  {
    std::lock_guard lock(saveMutex_);
    retryOpen = !upsert_ && reopenable_ && !pending_.empty();
  }
  if (retryOpen) reopen(nullptr, kBusyTimeoutMs);
  closedSaved_ = flush();
  if (!closedSaved_) {
    say([&] {
      const std::vector<Entry> lost = unsaved();
      std::string text = std::to_string(lost.size()) + (lost.size() == 1 ? " value" : " values") +
                         " written in this run could not be saved to " + quote(file_) + " (" +
                         saveProblem() + "):";
      for (const Entry& e : lost)
        text += " " + quote(e.key) + " = " + formatValue(e.type, e.i, e.f);
      return text;
    });
  }
  // Only a store that wrote folds the WAL back: a reader that tried would wait on the writers of
  // the other programs sharing the save, and the last one to close folds it anyway.
  if (db_ && wrote_) {
    // Fold the WAL back so the file stands alone (and any sqlite3 client sees it all).
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      say([&] {
        return "final checkpoint of " + quote(file_) + " failed: " + describe(db_, rc) +
               " (the values are safe in its WAL)";
      });
    }
  }
  closeFile();
  {
    std::lock_guard lock(saveMutex_);
    reopenable_ = false;
    memoryOnlyReason_ = "the save file is closed";
    if (problem_.empty()) problem_ = "the save file is closed";
  }
  return closedSaved_;
}

void SettingsStore::open(const std::filesystem::path& directory, IfMissing missing) {
  std::error_code ec;
  if (missing == IfMissing::leave && !std::filesystem::exists(file_, ec)) {
    // Nothing to read, and a read makes nothing: no folder, no file.
    std::lock_guard lock(saveMutex_);
    memoryOnlyReason_ = "there is no save file, and this command only reads";
    problem_ = "there is no save file";
    failing_.store(true, std::memory_order_relaxed);
    return;
  }
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    // Nothing was there to read: what this run writes is all there is to save.
    goMemoryOnly("cannot create the folder " + quote(directory) + ": " + ec.message(),
                 "the save folder cannot be made", true);
    reopenable_ = true;
    startWorker();
    return;
  }
  std::string why = firstLook(file_);
  OpenResult result = why.empty() ? openFile(db_, upsert_, values_, kOpenBusyTimeoutMs, why)
                                  : OpenResult::NotAStore;
  // Other copies of the game opening the same folder: take turns until the open deadline.
  std::minstd_rand random(static_cast<unsigned>(getpid()));
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenBusyTimeoutMs);
  while (result == OpenResult::Busy && std::chrono::steady_clock::now() < deadline) {
    closeFile();
    pauseBeforeRetry(random);
    result = openFile(db_, upsert_, values_, kOpenBusyTimeoutMs, why);
  }
  if (result == OpenResult::NotAStore) {
    closeFile();
    if (!moveAside(why)) return;  // moveAside has gone to memory only
    result = openFile(db_, upsert_, values_, kOpenBusyTimeoutMs, why);
    if (result == OpenResult::NotAStore) result = OpenResult::Unwritable;
  }
  if (result == OpenResult::Newer) {
    closeFile();
    goMemoryOnly(quote(file_) + " " + why + "; it is read and never written by this build",
                 "the save file is from a newer version of the game");
    loadReadOnly();
    return;
  }
  if (result != OpenResult::Ok) {
    closeFile();
    // Saving later what this run writes is sound only over values known: a file that cannot
    // even be read stays as it is.
    const bool known = loadReadOnly();
    goMemoryOnly("cannot write " + quote(file_) + ": " + why,
                 result == OpenResult::Busy ? "another program is holding the save file"
                                            : "the save file cannot be written",
                 known);
    {
      std::lock_guard lock(saveMutex_);
      reopenable_ = known;
    }
    if (known) startWorker();
    return;
  }
  open_.store(true, std::memory_order_release);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  startWorker();
  if (worker_) {
    sqlite3_wal_hook(db_, &Worker::afterCommit, worker_.get());
  } else {
    // Saving matters more than smooth frames: fall back to SQLite's own checkpoints.
    exec(db_, "PRAGMA wal_autocheckpoint = 1000");
  }
}

void SettingsStore::startWorker() {
  try {
    worker_ = std::make_unique<Worker>(*this);
  } catch (const std::exception& e) {
    say([&] {
      return std::string("cannot start the checkpoint thread (") + e.what() +
             "); checkpoints run inside writes instead, and failed saves are tried again only "
             "at close";
    });
  }
}

bool SettingsStore::reopen(Worker* worker, int busyMs) {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec || !firstLook(file_).empty()) return false;  // a bad file waits for the next start
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  Values found;  // this run's own values stand: they are what it has played on
  std::string why;
  const auto drop = [&] {
    sqlite3_finalize(upsert);
    sqlite3_close_v2(db);
    return false;
  };
  if (openFile(db, upsert, found, busyMs, why) != OpenResult::Ok) return drop();
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (worker) sqlite3_wal_hook(db, &Worker::afterCommit, worker);
  std::unique_lock lock(saveMutex_);
  WriteFailure failure;
  if (!reopenable_ || writePending(db, upsert, {}, nullptr, failure) != SQLITE_OK) {
    lock.unlock();
    if (worker) sqlite3_wal_hook(db, nullptr, nullptr);
    return drop();
  }
  const std::size_t count = pending_.size();
  pending_.clear();
  db_ = db;
  upsert_ = upsert;
  reopenable_ = false;
  spellSaid_ = false;
  memoryOnlyReason_.clear();
  problem_.clear();
  wrote_ = wrote_ || count > 0;
  open_.store(true, std::memory_order_release);
  say([&] {
    return "opened " + quote(file_) + " after all and saved the " + std::to_string(count) +
           (count == 1 ? " value" : " values") + " kept in memory; saving works again";
  });
  failing_.store(false, std::memory_order_release);
  return true;
}

SettingsStore::OpenResult SettingsStore::openFile(sqlite3*& db, sqlite3_stmt*& upsert,
                                                  Values& values, int busyMs, std::string& why) {
  values.clear();
  int rc =
      sqlite3_open_v2(file_.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = configure(db, busyMs);
  const auto failed = [&](int code, std::string prefix = "") {
    why = prefix + describe(db, code);
    if (meansBusy(code)) return OpenResult::Busy;
    return meansNotAStore(code) ? OpenResult::NotAStore : OpenResult::Unwritable;
  };
  if (rc != SQLITE_OK) return failed(rc);
  if (sqlite3_db_readonly(db, "main") == 1) {
    why = "the file is read-only";
    return OpenResult::Unwritable;
  }
  FileShape shape;
  const Check check = checkFile(db, why, shape);
  if (check == Check::NotAStore) return OpenResult::NotAStore;
  if (check == Check::Busy) return OpenResult::Busy;
  if (check == Check::Failed) return OpenResult::Unwritable;
  if (shape.version > kSchemaVersion) {
    why = "was written by a newer version of the game (save format " +
          std::to_string(shape.version) + "; this build knows up to " +
          std::to_string(kSchemaVersion) + ")";
    return OpenResult::Newer;
  }

  // The checkpoint thread does the automatic checkpoint's work, off the caller's thread.
  {
    Statement mode(db, "PRAGMA journal_mode = WAL");
    rc = mode.prepared();
    if (rc == SQLITE_OK) rc = mode.step();
    if (rc != SQLITE_ROW) return failed(rc, "cannot switch to WAL: ");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (!text || std::strcmp(text, "wal") != 0) {
      // Another connection held the file while we asked: SQLite then keeps the old mode.
      why = std::string("cannot switch to WAL (journal mode stays ") + (text ? text : "?") + ")";
      return OpenResult::Busy;
    }
  }
  // NORMAL: a commit is in the WAL before the call returns, which survives the process being
  // killed; only a power cut can take back the last few, and FULL would cost ten times as much.
  rc = exec(db, "PRAGMA synchronous = NORMAL");
  if (rc == SQLITE_OK) rc = exec(db, "PRAGMA wal_autocheckpoint = 0");
  if (rc != SQLITE_OK) return failed(rc);
  if (const OpenResult schema = prepareSchema(db, why); schema != OpenResult::Ok) return schema;

  std::vector<Damaged> damaged;
  rc = readRows(db, values, &damaged);
  const std::size_t damagedCount = damaged.size();
  for (Damaged& d : damaged) sqlite3_value_free(d.key);
  if (rc != SQLITE_OK) return failed(rc);
  if (damagedCount > 0 || shape.outOfOrder) rebuildTable(db, damagedCount, shape.outOfOrder);

  rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  return OpenResult::Ok;
}

// Creates the tables on a fresh file, or brings one of an older build up to date, under the write
// lock: what the file holds is looked at again once the lock is ours, since another copy of the
// game may have done the work in between. The format is the one the tables show; a header that
// says another (a flipped byte) is set right.
SettingsStore::OpenResult SettingsStore::prepareSchema(sqlite3* db, std::string& why) {
  int objects = 0;
  int version = 0;
  int layout = 0;
  std::string foreign;
  const auto look = [&] {
    int rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK && objects != 0) layout = readLayout(db, foreign, why, rc);
    return rc;
  };
  int rc = look();
  // The usual case needs no write lock, so a game starting while another holds it still opens.
  const bool current =
      rc == SQLITE_OK && objects != 0 && version == kSchemaVersion && layout == kSchemaVersion;
  if (rc == SQLITE_OK && !current) rc = exec(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK && !current) rc = look();
  std::string work;
  if (rc == SQLITE_OK && !current) {
    if (objects == 0) {
      work = "PRAGMA application_id = " + std::to_string(kApplicationId) +
             "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; " + kCreateTables;
    } else if (layout == 1) {
      work =
          std::string(kUpgradeFrom1) + "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    } else if (layout == kSchemaVersion && version != kSchemaVersion) {
      work = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    } else if (layout != kSchemaVersion) {
      // Another copy of the game changed the file between the look and the lock.
      exec(db, "ROLLBACK");
      if (why.empty()) why = "its tables changed while it was opened";
      return OpenResult::NotAStore;
    }
  }
  if (rc == SQLITE_OK && !work.empty()) rc = exec(db, work.c_str());
  if (rc == SQLITE_OK && !current) rc = exec(db, "COMMIT");
  if (rc != SQLITE_OK) {
    why = describe(db, rc);
    exec(db, "ROLLBACK");
    if (meansBusy(rc)) return OpenResult::Busy;
    return meansNotAStore(rc) ? OpenResult::NotAStore : OpenResult::Unwritable;
  }
  if (objects != 0 && layout == 1) {
    say([&] {
      return "upgraded " + quote(file_) + " from save format 1 to " +
             std::to_string(kSchemaVersion) + " (each value now carries a checksum)";
    });
  } else if (objects != 0 && !current && layout == kSchemaVersion) {
    say([&] {
      return "the header of " + quote(file_) + " gave save format " + std::to_string(version) +
             " for tables of format " + std::to_string(kSchemaVersion) +
             " (a damaged byte); set it right";
    });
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
                       " failed: " + ec.message() + (movedAny ? "" : "; it is left untouched"),
                   "the save file is damaged and cannot be moved aside");
      return false;
    }
    movedAny = true;
  }
  say([&] {
    return quote(file_) + " is not a readable settings store (" + why + "); moved it aside to " +
           quote(aside) + " and started a fresh store";
  });
  return true;
}

// The file cannot be written, but what it holds is still the player's progress: read it without
// touching it (immutable, when there is no room even for the WAL's shared-memory file).
bool SettingsStore::loadReadOnly() {
  values_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec) && !ec) return true;
  const auto readWith = [&](const std::string& uri, Values& loaded) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = configure(db, kBusyTimeoutMs);
    std::string why;
    FileShape shape;
    std::vector<Damaged> damaged;
    const bool ok = rc == SQLITE_OK && checkFile(db, why, shape) == Check::Ok &&
                    readRows(db, loaded, shape.checksums ? &damaged : nullptr) == SQLITE_OK;
    for (Damaged& d : damaged) sqlite3_value_free(d.key);
    sqlite3_close_v2(db);
    return ok;
  };
  const auto done = [&](Values& loaded, const char* how) {
    values_ = std::move(loaded);
    say([&] {
      return "read " + std::to_string(values_.size()) + " keys from " + quote(file_) + " " + how;
    });
    return true;
  };
  Values loaded;
  if (readWith(fileUri(file_, "mode=ro"), loaded)) return done(loaded, "without writing to it");
  // In a folder that cannot be written, SQLite cannot make the WAL's shared-memory file and
  // would read the file without its WAL: the values saved since the last checkpoint. Read a copy
  // of the pair from a folder of our own instead.
  const std::filesystem::path wal = withSuffix(file_, "-wal");
  const bool hasWal = std::filesystem::file_size(wal, ec) > 0 && !ec;
  if (hasWal && readCopyWithWal(loaded)) {
    return done(loaded, "without writing to it (from a copy, with its WAL)");
  }
  loaded.clear();
  if (readWith(fileUri(file_, "immutable=1"), loaded)) {
    if (hasWal) {
      say([&] {
        return "cannot read the WAL of " + quote(file_) +
               " here; the values saved since its last checkpoint are missing from this run";
      });
    }
    return done(loaded, "without writing to it");
  }
  say([&] { return "cannot read " + quote(file_) + " either; starting with no keys"; });
  return false;
}

bool SettingsStore::readCopyWithWal(Values& out) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "coverpoint-save-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return false;
  const std::filesystem::path folder = pattern;
  const std::filesystem::path copy = folder / kFileName;
  std::error_code ec;
  std::filesystem::copy_file(file_, copy, ec);
  if (!ec) std::filesystem::copy_file(withSuffix(file_, "-wal"), withSuffix(copy, "-wal"), ec);
  bool ok = false;
  if (!ec) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = configure(db, kBusyTimeoutMs);
    std::string why;
    FileShape shape;
    std::vector<Damaged> damaged;
    ok = rc == SQLITE_OK && checkFile(db, why, shape) == Check::Ok &&
         readRows(db, out, shape.checksums ? &damaged : nullptr) == SQLITE_OK;
    for (Damaged& d : damaged) sqlite3_value_free(d.key);
    sqlite3_close_v2(db);
  }
  std::filesystem::remove_all(folder, ec);
  return ok;
}

// `damaged` null: the file has no checksums to check (format 1, read without upgrading it).
int SettingsStore::readRows(sqlite3* db, Values& out, std::vector<Damaged>* damaged) const {
  Statement rows(db, damaged ? "SELECT key, type, value, typeof(value), checksum, "
                               "settings_checksum(key, type, value) FROM settings"
                             : "SELECT key, type, value, typeof(value) FROM settings");
  if (rows.prepared() != SQLITE_OK) return rows.prepared();
  std::vector<std::string> problems;
  int rc;
  while ((rc = rows.step()) == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    if (damaged) {
      const bool noChecksum = sqlite3_column_type(row, 4) != SQLITE_INTEGER;
      if (noChecksum || sqlite3_column_int64(row, 4) != sqlite3_column_int64(row, 5)) {
        Damaged d;
        d.reason = noChecksum ? "it has no checksum" : "its checksum does not match";
        d.key = sqlite3_value_dup(sqlite3_column_value(row, 0));
        if (!d.key) return SQLITE_NOMEM;
        problems.push_back("stored key " + quote(key) + " in " + quote(file_) + " is damaged (" +
                           d.reason + "); reads give the caller's default");
        damaged->push_back(std::move(d));
        continue;
      }
    }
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
      problems.push_back("ignoring stored key " + quote(key) + " in " + quote(file_) + ": " +
                         problem + "; reads give the caller's default");
    }
  }
  if (rc != SQLITE_DONE) return rc;
  for (const std::string& line : problems) say(line);
  return SQLITE_OK;
}

// Damaged rows leave the settings table, so they are reported once and a later write of the key
// starts clean; they are kept, as found, for whoever wants to look at what happened. The table is
// built again from a scan of its rows rather than edited by key: a row whose key was damaged may
// sit out of the key order, where no search by key finds it.
void SettingsStore::rebuildTable(sqlite3* db, std::size_t damaged, bool outOfOrder) {
  static constexpr const char* kRebuild =
      "BEGIN IMMEDIATE; "
      "INSERT INTO damaged_settings (key, type, value, checksum, reason, found) "
      "SELECT key, type, value, checksum, CASE WHEN typeof(checksum) <> 'integer' "
      "THEN 'it has no checksum' ELSE 'its checksum does not match' END, "
      "CAST(strftime('%s', 'now') AS INTEGER) FROM settings "
      "WHERE typeof(checksum) <> 'integer' OR checksum <> settings_checksum(key, type, value); "
      "DROP TABLE IF EXISTS settings_rebuilt; "
      "CREATE TABLE settings_rebuilt (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
      "value NOT NULL, checksum INTEGER) WITHOUT ROWID; "
      "INSERT OR IGNORE INTO settings_rebuilt (key, type, value, checksum) "
      "SELECT key, type, value, checksum FROM settings "
      "WHERE typeof(checksum) = 'integer' AND checksum = settings_checksum(key, type, value); "
      "DROP TABLE settings; "
      "ALTER TABLE settings_rebuilt RENAME TO settings; "
      "COMMIT";
  const int rc = exec(db, kRebuild);
  if (rc != SQLITE_OK) {
    const std::string why = describe(db, rc);
    exec(db, "ROLLBACK");
    // They stay where they are, and are found (and skipped) again at the next open.
    say([&] { return "could not move the damaged rows of " + quote(file_) + " aside: " + why; });
    return;
  }
  if (outOfOrder) {
    say([&] {
      return "the rows of " + quote(file_) + " were out of their key order; rebuilt the table " +
             "from its " + (damaged ? "undamaged rows" : "rows");
    });
  }
}

void SettingsStore::closeFile() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) {
    const int rc = sqlite3_close_v2(db_);
    if (rc != SQLITE_OK) {
      say([&] { return "closing " + quote(file_) + " failed: " + describe(db_, rc); });
    }
  }
  db_ = nullptr;
}

void SettingsStore::goMemoryOnly(const std::string& why, std::string shortWhy, bool retried) {
  {
    std::lock_guard lock(saveMutex_);
    memoryOnlyReason_ = why;
    problem_ = std::move(shortWhy);
  }
  // Nothing this run writes can be kept: say so from the start, not at the first purchase.
  failing_.store(true, std::memory_order_relaxed);
  say([&] {
    return why + (retried
                      ? "; running from memory only until the file opens (tried again every " +
                            everyText(retryEvery_) + " and at close)"
                      : "; running from memory only, changes made in this run will not be kept");
  });
}

const SettingsStore::Value* SettingsStore::find(std::string_view key, Entry::Type wanted,
                                                const char* wantedName) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  const Value& value = it->second;
  if (value.type == wanted) return &value;
  if (!value.mismatchLogged) {
    value.mismatchLogged = true;
    say([&] {
      return "key " + quote(key) + " is stored as " + typeName(value.type) + " but was read as " +
             wantedName + "; returning the caller's default";
    });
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

int SettingsStore::rejected(const IntKey& key, const Value& value) const {
  if (!find(key.name, Type::Int, "int")) return key.def;  // says a type mismatch once
  if (!value.rangeLogged) {
    logOutOfRange(value, key.name, std::to_string(value.i),
                  std::to_string(key.min) + ".." + std::to_string(key.max),
                  std::to_string(key.def));
  }
  return key.def;
}

float SettingsStore::rejected(const FloatKey& key, const Value& value) const {
  if (!find(key.name, Type::Float, "float")) return key.def;
  if (!value.rangeLogged) {
    logOutOfRange(value, key.name, formatFloat(value.f),
                  formatFloat(key.min) + ".." + formatFloat(key.max), formatFloat(key.def));
  }
  return key.def;
}

// Out of line: the strings are only built on the rare path, never on a frame's ordinary read.
void SettingsStore::logOutOfRange(const Value& value, std::string_view key,
                                  const std::string& shown, const std::string& range,
                                  const std::string& def) const {
  value.rangeLogged = true;
  say([&] {
    return "stored " + quote(key) + " = " + shown + " is outside " + range + "; reading " + def +
           " instead";
  });
}

bool SettingsStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
  try {
    return listed(values_);
  } catch (...) {
    say("out of memory while listing the keys");
    return {};
  }
}

std::vector<SettingsStore::Entry> SettingsStore::listed(const Values& values) {
  std::vector<Entry> out;
  out.reserve(values.size());
  for (const auto& [key, value] : values) out.push_back(Entry{key, value.type, value.i, value.f});
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

std::string SettingsStore::saveProblem() const {
  if (!saveFailing()) return "";
  std::lock_guard lock(saveMutex_);
  return problem_;
}

std::vector<SettingsStore::Entry> SettingsStore::unsaved() const {
  try {
    std::lock_guard lock(saveMutex_);
    return listed(pending_);
  } catch (...) {
    say("out of memory while listing the unsaved keys");
    return {};
  }
}

bool SettingsStore::flush() {
  if (!saveFailing()) return true;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  {
    // The worker publishes the connection when it opens the file late.
    std::lock_guard lock(saveMutex_);
    db = db_;
    upsert = upsert_;
  }
  if (upsert) retryFrom(db, upsert);
  std::lock_guard lock(saveMutex_);
  return pending_.empty();
}

bool SettingsStore::setInt(std::string_view key, int value) {
  return store(key, Type::Int, value, 0.f);
}

bool SettingsStore::setFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    // SQLite would store it as NULL, and no setting of the game means anything as NaN.
    say([&] {
      return "refusing to store NaN under key " + quote(key) + "; the key keeps its previous value";
    });
    return false;
  }
  return store(key, Type::Float, 0, value);
}

bool SettingsStore::store(std::string_view key, Entry::Type type, int i, float f) {
  try {
    auto it = values_.find(key);
    if (it == values_.end()) {
      it = values_.emplace(std::string(key), Value{}).first;
    } else if (it->second.type != type) {
      say([&] {
        return "key " + quote(key) + " changes from " + typeName(it->second.type) + " to " +
               typeName(type);
      });
    }
    Value& value = it->second;
    value.type = type;
    value.i = type == Type::Int ? i : 0;
    value.f = type == Type::Float ? f : 0.f;
    value.mismatchLogged = false;
    value.rangeLogged = false;
    return persist(it->first, value);
  } catch (const std::exception& e) {
    say([&] { return "could not set key " + quote(key) + ": " + e.what(); });
  } catch (...) {
  }
  return false;
}

bool SettingsStore::persist(std::string_view key, const Value& value) {
  const auto shown = [&] { return quote(key) + " = " + formatValue(value.type, value.i, value.f); };
  std::unique_lock lock(saveMutex_);
  if (!upsert_) {
    pending_.insert_or_assign(std::string(key), value);
    failing_.store(true, std::memory_order_relaxed);
    // Once for the spell: a game writes many values while its save is away.
    const bool first = !spellSaid_;
    spellSaid_ = true;
    const std::string why = memoryOnlyReason_;
    const bool retried = reopenable_;
    lock.unlock();
    if (first) {
      say([&] {
        return "could not save " + shown() + ": " + why +
               (retried ? "; this and later values are kept in memory until the file opens"
                        : "; this and later values are kept in memory for this run only");
      });
    }
    return false;
  }
  if (key.size() > static_cast<std::size_t>(INT_MAX)) {
    lock.unlock();
    say([&] {
      return "could not save a key of " + std::to_string(key.size()) +
             " bytes: too long; the value is kept in memory for this run only";
    });
    return false;
  }
  WriteFailure failure;
  const int rc = writePending(db_, upsert_, key, &value, failure);
  if (rc == SQLITE_OK) {
    wrote_ = true;
    pending_.clear();
    failing_.store(false, std::memory_order_relaxed);
    return true;
  }
  pending_.insert_or_assign(std::string(key), value);
  const bool first = !failing_.exchange(true, std::memory_order_relaxed);
  problem_ = failure.brief;
  const std::string why = failure.detail;
  const std::size_t count = pending_.size();
  lock.unlock();
  if (first) {
    say([&] {
      return "could not save " + shown() + " to " + quote(file_) + ": " + why + "; " +
             std::to_string(count) + (count == 1 ? " value is" : " values are") +
             " kept in memory and saving is tried again on the next write and every " +
             everyText(retryEvery_);
    });
    if (worker_) worker_->retrySoon();
  }
  return false;
}

// One transaction: every unsaved value and, when given, the new one (which supersedes an unsaved
// value of the same key). Called with saveMutex_ held.
int SettingsStore::writePending(sqlite3* db, sqlite3_stmt* upsert, std::string_view key,
                                const Value* value, WriteFailure& failure) {
  if (pending_.empty()) {
    return value ? bindAndStep(db, upsert, key, value->type, value->i, value->f, failure)
                 : SQLITE_OK;
  }
  int rc = exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) failure = failureOf(db, rc);
  for (const auto& [k, v] : pending_) {
    if (rc != SQLITE_OK) break;
    if (value && k == key) continue;
    rc = bindAndStep(db, upsert, k, v.type, v.i, v.f, failure);
  }
  if (rc == SQLITE_OK && value) {
    rc = bindAndStep(db, upsert, key, value->type, value->i, value->f, failure);
  }
  if (rc == SQLITE_OK) {
    rc = exec(db, "COMMIT");
    if (rc != SQLITE_OK) failure = failureOf(db, rc);
  }
  if (rc != SQLITE_OK) exec(db, "ROLLBACK");
  return rc;
}

void SettingsStore::retryFrom(sqlite3* db, sqlite3_stmt* upsert) {
  std::unique_lock lock(saveMutex_);
  if (pending_.empty()) return;
  WriteFailure failure;
  if (writePending(db, upsert, {}, nullptr, failure) != SQLITE_OK) {
    problem_ = failure.brief;
    return;
  }
  const std::size_t count = pending_.size();
  pending_.clear();
  wrote_ = true;
  // Said before the flag clears (and under the lock, so no failing write can slip between): a
  // caller that sees saving work again also finds the line that says so.
  say([&] {
    return "saved the " + std::to_string(count) + (count == 1 ? " value" : " values") +
           " that had failed to save to " + quote(file_) + "; saving works again";
  });
  failing_.store(false, std::memory_order_release);
}

}  // namespace cp
