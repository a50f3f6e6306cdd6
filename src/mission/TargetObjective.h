#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace cp {

class GamePlay;

// The wave progression of a mission: one step per cover position. A step sends in its wave,
// shows its cover set and marker and points `target` at the marker; the player's auto
// movement then runs there. The next step is taken once the current wave has emptied, and a
// step past the last marker clears the level.
//
// Its own object holds one child per level, each holding that level's cover markers in step
// order.
class TargetObjective : public Behaviour {
 public:
  // The cover position the player character is sent to now (a marker object).
  Ref<GameObject> target;
  Ref<GameObject> levelManager;
  Ref<GameObject> coverManager;
  AudioClip okTakeCoverClip;
  std::vector<AudioClip> nextSoundClip;

  void start() override;
  void update() override;
  void UpDateTarget();

  int childCount() const { return ChildCount; }
  // Markers of the level being played; 0 before start.
  int stepCount() const;
  // The wave object of step k of the level being played, or null.
  GameObject* wave(int k) const;
  GameObject* levelMarkers() const { return currentLevel.get(); }

 private:
  GameObject* levelChild(const Ref<GameObject>& manager) const;

  Ref<AudioSource> audioSource;
  Ref<GamePlay> GP;
  Ref<GameObject> currentLevel;
  int ChildCount = 0;

  int levelIndex_ = 0;
  std::mt19937 random_;
};

}  // namespace cp
