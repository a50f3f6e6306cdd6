#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

// The debug log. Lines are kept in memory (tests and the script driver read them) and, when a
// sink is set, handed to it as they arrive. Safe to write from any thread.
//
// Writing a line allocates nothing while the room reserved up front lasts (lines are packed
// into one buffer, not a string each): behaviours log from fight frames, and those must not
// touch the heap.
class Log {
 public:
  using Sink = std::function<void(std::string_view)>;

  // Room for this many characters and lines before the log first has to grow.
  static constexpr std::size_t kReservedText = std::size_t{1} << 20;
  static constexpr std::size_t kReservedLines = std::size_t{1} << 15;

  Log();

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
  std::string_view line(std::size_t index) const;

  mutable std::mutex mutex_;
  std::string text_;               // every line, one after another
  std::vector<std::size_t> ends_;  // where each line ends in text_
  std::size_t taken_ = 0;
  Sink sink_;
};

}  // namespace cp
