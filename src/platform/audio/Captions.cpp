/*
 * Keeps caption lines in a few fixed slots on one persistent object per engine. Saying a line
 * finds or creates that object, then extends a matching live line or overwrites a slot. Readers
 * filter by game time, so nothing clears expired lines.
 */
#include "platform/audio/Captions.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace cp::audio {

Captions* Captions::find(Engine& engine) {
  GameObject* holder = engine.find(kObjectPath);
  return holder ? holder->getComponent<Captions>() : nullptr;
}

Captions& Captions::of(Engine& engine) {
  if (Captions* c = find(engine)) return *c;
  GameObject& holder = engine.createObject(kObjectName);
  engine.dontDestroyOnLoad(holder);
  return holder.addComponent<Captions>();
}

void Captions::say(Engine& engine, std::string_view text, float seconds) {
  of(engine).add(text, engine.time(), seconds);
}

void Captions::add(std::string_view text, double now, float seconds) {
  const double until = now + static_cast<double>(seconds);
  for (Line& l : lines_) {
    if (l.text == text && l.until > now) {
      // The serial stays, so an extended line keeps its place in the order.
      l.until = std::max(l.until, until);
      return;
    }
  }
  // The slot that went down first, or the oldest still up.
  Line* slot = &lines_[0];
  for (Line& l : lines_) {
    // Ends of 5, 3, 4 and 6 pick the 3, even if that line is still up.
    if (l.until < slot->until || (l.until == slot->until && l.serial < slot->serial)) slot = &l;
  }
  *slot = Line{text, until, ++total_};
}

int Captions::shown(double now, std::array<Line, kLines>& out) const {
  int n = 0;
  for (const Line& l : lines_) {
    if (!l.text.empty() && l.until > now) out[static_cast<std::size_t>(n++)] = l;
  }
  // Slots are reused out of order; entries from n on stay untouched.
  std::sort(out.begin(), out.begin() + n,
            [](const Line& a, const Line& b) { return a.serial < b.serial; });
  return n;
}

}  // namespace cp::audio
