#pragma once

namespace cp {

class GameObject;

// The menu music is one object, "MenuSound", kept from the intro scene on; the mission and the
// results screen find it by that name.
class MenuMusic {
 public:
  static constexpr const char* kObjectName = "MenuSound";
  // The tune's own volume; the mission's music plays at the same, so neither is louder.
  static constexpr float kVolume = 1.f;
  // Keeps `sound` across scene loads. Should the intro scene ever be entered again, the music
  // already playing carries on and the new copy is dropped, so two tracks never play at once.
  static void keep(GameObject& sound);
};

}  // namespace cp
