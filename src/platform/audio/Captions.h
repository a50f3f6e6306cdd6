#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"

namespace cp {
class Engine;
}

namespace cp::audio {

// Words for the sounds that matter, for a player who cannot hear them: what sounded and until
// when (game time) its words stay up. Whoever plays such a sound says it here; the view decides
// whether to show them. The texts are the callers' literals, viewed, so saying one allocates
// nothing. One record per engine, on a persistent root made the first time something says a
// line.
class Captions : public Component {
 public:
  static constexpr const char* kObjectName = "Captions";
  static constexpr const char* kObjectPath = "/Captions";
  static constexpr int kLines = 4;
  static constexpr float kSeconds = 2.5f;

  struct Line {
    std::string_view text;  // empty: none
    double until = 0.0;     // game time
    std::uint32_t serial = 0;
  };

  static Captions& of(Engine& engine);
  // The record if anything has been said; never makes one.
  static Captions* find(Engine& engine);
  // Says `text` (a literal that lives as long as the program) from now for `seconds` of game
  // time. The same words still up are kept up longer, not said twice.
  static void say(Engine& engine, std::string_view text, float seconds = kSeconds);

  // The lines up at game time `now`, oldest first, into `out`; returns how many.
  int shown(double now, std::array<Line, kLines>& out) const;
  std::uint32_t total() const { return total_; }

 private:
  void add(std::string_view text, double now, float seconds);

  std::array<Line, kLines> lines_{};
  std::uint32_t total_ = 0;
};

}  // namespace cp::audio
