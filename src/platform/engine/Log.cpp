#include "platform/engine/Log.h"

#include <algorithm>

namespace cp {

void Log::write(std::string_view line) {
  Sink sink;
  {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    sink = sink_;
  }
  if (sink) sink(line);
}

void Log::setSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

std::vector<std::string> Log::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> Log::takeNew() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
  taken_ = lines_.size();
  return out;
}

bool Log::contains(std::string_view line) const { return count(line) > 0; }

std::size_t Log::count(std::string_view line) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

std::size_t Log::size() const {
  std::lock_guard lock(mutex_);
  return lines_.size();
}

}  // namespace cp
