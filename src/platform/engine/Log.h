#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

// The debug log. Lines are kept in memory (tests and the script driver read them) and, when a
// sink is set, handed to it as they arrive. Safe to write from any thread.
class Log {
 public:
  using Sink = std::function<void(std::string_view)>;

  void write(std::string_view line);
  void setSink(Sink sink);

  // Every line written so far.
  std::vector<std::string> lines() const;
  // Lines written since the previous call of takeNew().
  std::vector<std::string> takeNew();
  bool contains(std::string_view line) const;
  std::size_t count(std::string_view line) const;
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::size_t taken_ = 0;
  Sink sink_;
};

}  // namespace cp
