/*
 * Packs lines into one text buffer with a list of end offsets, both guarded by one mutex, and cuts
 * copies back out on request.
 */
#include "platform/engine/Log.h"

namespace cp {

Log::Log() {
  text_.reserve(kReservedText);
  ends_.reserve(kReservedLines);
}

std::string_view Log::line(std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(text_).substr(begin, ends_[index] - begin);
}

void Log::write(std::string_view line) {
  Sink sink;
  {
    std::lock_guard lock(mutex_);
    text_.append(line);
    ends_.push_back(text_.size());
    // Copied under the lock but called after it, so a sink may itself use the log without
    // deadlocking.
    if (sink_) sink = sink_;
  }
  if (sink) sink(line);
}

void Log::setSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

std::vector<std::string> Log::lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(ends_.size());
  for (std::size_t i = 0; i < ends_.size(); ++i) out.emplace_back(line(i));
  return out;
}

std::vector<std::string> Log::takeNew() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(ends_.size() - taken_);
  for (std::size_t i = taken_; i < ends_.size(); ++i) out.emplace_back(line(i));
  taken_ = ends_.size();
  return out;
}

// Must not lock here: count() takes the non-recursive mutex.
bool Log::contains(std::string_view line) const { return count(line) > 0; }

std::size_t Log::count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (std::size_t i = 0; i < ends_.size(); ++i) n += line(i) == text ? 1 : 0;
  return n;
}

std::size_t Log::size() const {
  std::lock_guard lock(mutex_);
  return ends_.size();
}

}  // namespace cp
