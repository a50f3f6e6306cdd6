#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/prefs/PrefKey.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cp {

struct WriteFailure;  // why a write did not reach the file, taken as it failed

// Everything the game keeps across restarts: string keys holding 32-bit ints or floats, in one
// SQLite file (`settings.db`). Reads are served from a copy held in memory, so they are cheap
// enough to call every frame; every write is committed to the file before it returns, so a crash
// right after a purchase never loses it. WAL checkpoints (the only writes that fsync) run on a
// thread of the store's own, never on the caller's.
//
// Each row carries a checksum of its key, type and value, so a value damaged on disk is never
// used: the row is treated as absent, said once in the log and kept aside in `damaged_settings`.
//
// Nothing here throws, and a failed save is never passed off as a good one. When a write cannot
// reach the file (the disk is full or read-only, another program holds the lock past the busy
// timeout) the value stays readable in memory, the store says so once in the log, and it tries
// again on the next write and every few seconds from its own thread until one succeeds;
// saveProblem() says why meanwhile, and unsaved() lists what is still only in memory. A file
// that cannot be opened for writing at all (the disk is full, another program holds it) is read
// as it is, and opening it is tried again in the same way; once it opens, what was kept in memory
// is saved. A file that is not a settings store (damaged past reading, of another program, or
// holding schema objects the game never makes) is moved aside, never deleted; one written by a
// newer build is read and never written.
//
// One thread uses a store (the game's main thread). The Log must outlive the store.
class SettingsStore {
 public:
  struct Entry {
    enum class Type { Int, Float };
    std::string key;
    Type type = Type::Int;
    int i = 0;    // the value when type is Int
    float f = 0;  // the value when type is Float
  };

  static constexpr std::string_view kFileName = "settings.db";
  // The longest key the command line accepts; the game's own are a few dozen bytes.
  static constexpr std::size_t kMaxKeyBytes = 256;
  // How often a failed save is tried again.
  static constexpr std::chrono::milliseconds kRetryEvery{3000};

  // $XDG_DATA_HOME/coverpoint, else ~/.local/share/coverpoint.
  static std::filesystem::path defaultDirectory();
  // Why a key typed by a person cannot be stored ("" when it can): empty, not UTF-8, too long.
  static std::string keyProblem(std::string_view key);

  // What to do when there is no save yet: make it, or (a command that only reads) leave the disk
  // as it is and start with no keys.
  enum class IfMissing { create, leave };

  // Opens `directory`/settings.db, creating the folder and the file when missing unless told not
  // to.
  SettingsStore(std::filesystem::path directory, Log& log,
                std::chrono::milliseconds retryEvery = kRetryEvery,
                IfMissing missing = IfMissing::create);
  SettingsStore(std::filesystem::path directory, Log& log, IfMissing missing)
      : SettingsStore(std::move(directory), log, kRetryEvery, missing) {}
  // close(), if not called already.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The stored value, or `def` when the key was never written. A key stored with the other
  // type also gives `def`, and says so in the log once per key.
  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0.f) const;
  // True when the value reached the file. False: it is kept in memory (reads see it) and saving
  // it is tried again.
  bool setInt(std::string_view key, int value);
  bool setFloat(std::string_view key, float value);
  bool has(std::string_view key) const;

  // The game's reads: the stored value when it lies within the key's range, else the key's
  // default, saying so in the log once per stored value.
  // Inline: the game reads some of these every frame; the rare cases go out of line.
  int get(const IntKey& key) const {
    const auto it = values_.find(key.name);
    if (it == values_.end()) return key.def;
    const Value& v = it->second;
    return v.type == Entry::Type::Int && key.allows(v.i) ? v.i : rejected(key, v);
  }
  float get(const FloatKey& key) const {
    const auto it = values_.find(key.name);
    if (it == values_.end()) return key.def;
    const Value& v = it->second;
    return v.type == Entry::Type::Float && key.allows(v.f) ? v.f : rejected(key, v);
  }
  bool set(const IntKey& key, int value) { return setInt(key.name, value); }
  bool set(const FloatKey& key, float value) { return setFloat(key.name, value); }

  // Every key with its type and value, ordered by key.
  std::vector<Entry> entries() const;

  // Why saving fails, short enough for a player to read ("the disk is full"); empty while every
  // write reaches the file.
  std::string saveProblem() const;
  bool saveFailing() const { return failing_.load(std::memory_order_acquire); }
  // Values written in this run that are only in memory, ordered by key.
  std::vector<Entry> unsaved() const;
  // Tries at once to save what is unsaved; true when nothing is left only in memory.
  bool flush();
  // The last try: saves what it can, says in the log what is still unsaved, and closes the file.
  // True when every value written in this run reached the file. Later writes stay in memory.
  bool close();

  // The file behind the store, and whether writes reach it (false: memory only for this run).
  const std::filesystem::path& file() const { return file_; }
  bool persistent() const { return open_.load(std::memory_order_acquire); }

 private:
  struct Value {
    Entry::Type type = Entry::Type::Int;
    int i = 0;
    float f = 0;
    // A mismatched read is a bug in a caller that may run every frame: say it once.
    mutable bool mismatchLogged = false;
    mutable bool rangeLogged = false;  // the same for a value outside the reader's range
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Values = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
  enum class OpenResult { Ok, NotAStore, Unwritable, Busy, Newer };
  struct Damaged;
  class Worker;

  void open(const std::filesystem::path& directory, IfMissing missing);
  OpenResult openFile(sqlite3*& db, sqlite3_stmt*& upsert, Values& values, int busyMs,
                      std::string& why);
  OpenResult prepareSchema(sqlite3* db, std::string& why);
  bool moveAside(const std::string& why);
  // False when the file is there but could not be read: what it holds is not known.
  bool loadReadOnly();
  bool readCopyWithWal(Values& out);
  // A save that could not be opened for writing: opens it again, and saves what is in memory.
  // `worker` (null at close) hears the new connection's commits.
  bool reopen(Worker* worker, int busyMs);
  void startWorker();
  void closeFile();
  // `retried`: opening the file is tried again, and what is kept in memory saved once it opens.
  void goMemoryOnly(const std::string& why, std::string shortWhy, bool retried = false);
  const Value* find(std::string_view key, Entry::Type wanted, const char* wantedName) const;
  // A stored value of the other type or outside the key's range: the default, said once.
  int rejected(const IntKey& key, const Value& value) const;
  float rejected(const FloatKey& key, const Value& value) const;
  void logOutOfRange(const Value& value, std::string_view key, const std::string& shown,
                     const std::string& range, const std::string& def) const;
  bool store(std::string_view key, Entry::Type type, int i, float f);
  bool persist(std::string_view key, const Value& value);
  int writePending(sqlite3* db, sqlite3_stmt* upsert, std::string_view key, const Value* value,
                   WriteFailure& failure);
  void retryFrom(sqlite3* db, sqlite3_stmt* upsert);
  int readRows(sqlite3* db, Values& out, std::vector<Damaged>* damaged) const;
  void rebuildTable(sqlite3* db, std::size_t damaged, bool outOfOrder);
  static std::vector<Entry> listed(const Values& values);  // sorted by key; may throw
  // Log writes can throw (out of memory); nothing here may.
  template <class Line>
  void say(Line&& line) const noexcept;

  Log& log_;
  std::filesystem::path file_;
  Values values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::chrono::milliseconds retryEvery_;
  std::atomic<bool> open_{false};
  bool closed_ = false;
  bool closedSaved_ = true;
  bool wrote_ = false;  // a write of this run reached the file: this store folds the WAL at close

  // Shared with the worker thread, under saveMutex_, which is also held through every write
  // transaction so a retry and a new write never cross.
  mutable std::mutex saveMutex_;
  Values pending_;       // written in this run, not in the file yet
  std::string problem_;  // the short reason while saving fails
  std::string memoryOnlyReason_;
  bool reopenable_ = false;  // memory only for now: opening the file is tried again
  bool spellSaid_ = false;   // the memory-only writes of this spell have been said in the log
  std::atomic<bool> failing_{false};
  std::unique_ptr<Worker> worker_;
};

}  // namespace cp
