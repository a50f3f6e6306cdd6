// What `prefs set KEY VALUE` takes (the key's check, the value's parsing), written to a real
// store and read back: through the keys' ranges as the game reads them, and again from the file
// after the store is reopened. Input: the key, a newline, the value (an "f" in front of the
// value asks for a float).
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "FuzzData.h"
#include "app/ScriptLine.h"
#include "platform/prefs/SettingsStore.h"
#include "state/PrefKeys.h"

namespace {

struct Stored {
  bool isFloat = false;
  int i = 0;
  float f = 0.f;
};

// One folder for the run; the store inside it starts afresh every so many inputs so the file
// stays small, and is read back from disk before it is dropped.
class Session {
 public:
  Session()
      : dir_(std::filesystem::temp_directory_path() /
             ("coverpoint-fuzz-settings-" + std::to_string(::getpid()))) {
    fresh();
  }
  ~Session() {
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void write(const std::string& key, const Stored& value) {
    // A folder of our own on a working disk: every write must reach the file.
    const bool saved =
        value.isFloat ? store_->setFloat(key, value.f) : store_->setInt(key, value.i);
    if (!saved) abort();
    shadow_[key] = value;
    check(*store_, key);
    if (++writes_ % 500 == 0) {
      reopenAndCompare();
      fresh();
    }
  }

 private:
  void fresh() {
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    shadow_.clear();
    log_ = std::make_unique<cp::Log>();  // the log keeps its lines: start it afresh too
    store_ = std::make_unique<cp::SettingsStore>(dir_, *log_);
  }

  // The value as written, by its own type, and the game's ranged reads never outside range.
  void check(const cp::SettingsStore& store, const std::string& key) const {
    const Stored& v = shadow_.at(key);
    if (v.isFloat) {
      // == rather than the bits: a stored -0 may come back as 0, which reads the same.
      if (store.getFloat(key, -1.f) != v.f) abort();
    } else if (store.getInt(key, -1) != v.i) {
      abort();
    }
    for (const cp::IntKey& k : cp::keys::kFixedIntKeys) {
      if (k.name == key && !k.allows(store.get(k))) abort();
    }
    for (const cp::FloatKey& k : cp::keys::kFixedFloatKeys) {
      if (k.name == key && !k.allows(store.get(k))) abort();
    }
  }

  void reopenAndCompare() {
    store_.reset();
    const cp::SettingsStore again(dir_, *log_);
    if (again.entries().size() != shadow_.size()) abort();
    for (const auto& [key, value] : shadow_) check(again, key);
  }

  std::filesystem::path dir_;
  std::unique_ptr<cp::Log> log_;
  std::unique_ptr<cp::SettingsStore> store_;
  std::map<std::string, Stored> shadow_;
  long writes_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  static Session session;
  const std::string_view text = cp::fuzz::textOf(data, size);
  const auto newline = text.find('\n');
  if (newline == std::string_view::npos) return 0;
  const std::string key(text.substr(0, newline));
  // The keys `prefs set` refuses never reach the store.
  if (!cp::SettingsStore::keyProblem(key).empty()) return 0;
  std::string value(text.substr(newline + 1));
  Stored parsed;
  if (!value.empty() && value.front() == 'f') {
    parsed.isFloat = true;
    value.erase(0, 1);
  }
  try {
    if (parsed.isFloat) {
      parsed.f = cp::app::parseFloat(value, "VALUE");
      if (!std::isfinite(parsed.f)) abort();
    } else {
      parsed.i = static_cast<int>(cp::app::parseInt(value, "VALUE"));
    }
  } catch (const cp::app::ScriptError&) {
    return 0;
  }
  session.write(key, parsed);
  return 0;
}
