#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/prefs/PrefKey.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cp {

// Everything the game keeps across restarts: string keys holding 32-bit ints or floats, in one
// SQLite file (`settings.db`). Reads are served from a copy held in memory, so they are cheap
// enough to call every frame; every write is committed to the file before it returns, so a crash
// right after a purchase never loses it. WAL checkpoints (the only writes that fsync) run on a
// thread of the store's own, never on the caller's.
//
// Nothing here throws. When the file cannot be used (the folder cannot be made, the disk is
// read-only or full) the store says so in the log and goes on from memory, so the game keeps
// running; a file that is not a settings store is moved aside, never deleted.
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

  // $XDG_DATA_HOME/coverpoint, else ~/.local/share/coverpoint.
  static std::filesystem::path defaultDirectory();

  // Opens (creating the folder and the file when missing) `directory`/settings.db.
  SettingsStore(std::filesystem::path directory, Log& log);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The stored value, or `def` when the key was never written. A key stored with the other
  // type also gives `def`, and says so in the log once per key.
  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0.f) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  bool has(std::string_view key) const;

  // The game's reads: the stored value when it lies within the key's range, else the key's
  // default, saying so in the log once per stored value.
  int get(const IntKey& key) const;
  float get(const FloatKey& key) const;
  void set(const IntKey& key, int value) { setInt(key.name, value); }
  void set(const FloatKey& key, float value) { setFloat(key.name, value); }

  // Every key with its type and value, ordered by key.
  std::vector<Entry> entries() const;

  // The file behind the store, and whether writes reach it (false: memory only for this run).
  const std::filesystem::path& file() const { return file_; }
  bool persistent() const { return upsert_ != nullptr; }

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
  enum class OpenResult { Ok, NotAStore, Unwritable };
  class Checkpointer;

  void open(const std::filesystem::path& directory);
  OpenResult openFile(std::string& why);
  bool moveAside(const std::string& why);
  void loadReadOnly();
  void closeFile();
  void goMemoryOnly(const std::string& why);
  const Value* find(std::string_view key, Entry::Type wanted, const char* wantedName) const;
  void logOutOfRange(const Value& value, std::string_view key, const std::string& shown,
                     const std::string& range, const std::string& def) const;
  void store(std::string_view key, Entry::Type type, int i, float f);
  void persist(std::string_view key, Entry::Type type, int i, float f);
  int readRows(sqlite3* db, Values& out) const;

  Log& log_;
  std::filesystem::path file_;
  Values values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::string memoryOnlyReason_;
  std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace cp
